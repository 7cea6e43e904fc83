/*
 * Makes random hexadecimal tokens and derives PKCE challenges, both with OpenSSL supplying the
 * bytes and a codec class the text.
 */
#include "platform/codec/Tokens.h"

#include "platform/codec/Base64.h"
#include "platform/codec/Hex.h"

#include <openssl/rand.h>
#include <openssl/sha.h>

#include <array>
#include <stdexcept>
#include <vector>

namespace vx {

std::string Tokens::random_hex(std::size_t bytes)
{
    // The argument counts bytes, not characters: 16 gives a token of 32 digits.
    std::vector<std::uint8_t> buffer(bytes);
    if (RAND_bytes(buffer.data(), static_cast<int>(buffer.size())) != 1)
        throw std::runtime_error("random tokens: the system's secure generator failed");
    return Hex::encode(buffer);
}

std::string Tokens::pkce_challenge(std::string_view verifier)
{
    std::array<std::uint8_t, SHA256_DIGEST_LENGTH> digest {};
    SHA256(reinterpret_cast<unsigned char const*>(verifier.data()), verifier.size(), digest.data());
    std::string out = Base64::encode(std::span<std::uint8_t const>(digest));
    // 32 digest bytes make 44 Base64 characters ending in one "=", so 43 remain.
    while (!out.empty() && out.back() == '=')
        out.pop_back();
    // Base64url differs from plain Base64 in these two characters, which have a meaning of their
    // own in URLs.
    for (auto& c : out) {
        if (c == '+')
            c = '-';
        else if (c == '/')
            c = '_';
    }
    return out;
}

}
