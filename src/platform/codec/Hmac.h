#pragma once

#include <string>
#include <string_view>

namespace vx {

class Hmac {
public:
    // HMAC-SHA1 of message under key, as 40 lower-case hexadecimal digits.
    static std::string sha1_hex(std::string_view key, std::string_view message);
    // HMAC-SHA256 of message under key, as 64 lower-case hexadecimal digits.
    static std::string sha256_hex(std::string_view key, std::string_view message);
    // Compares in time that does not depend on where the texts differ.
    static bool equal_constant_time(std::string_view a, std::string_view b);
};

}
