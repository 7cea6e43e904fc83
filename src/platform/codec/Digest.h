#pragma once

#include <string>
#include <string_view>

namespace vx {

class Digest {
public:
    // SHA-256 of the bytes, as 64 lower-case hexadecimal digits.
    static std::string sha256_hex(std::string_view bytes);
};

}
