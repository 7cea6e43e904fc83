#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vx {

// Random tokens for sessions, codes and secrets, and the PKCE check value.
class Tokens {
public:
    // bytes random bytes from the system's secure generator, as lower-case hexadecimal.
    static std::string random_hex(std::size_t bytes);
    // Base64url without padding of the SHA-256 of verifier: the PKCE "S256" challenge.
    static std::string pkce_challenge(std::string_view verifier);
};

}
