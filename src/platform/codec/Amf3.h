#pragma once

#include "platform/codec/Amf3Value.h"

#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

namespace vx {

class Amf3Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// AMF3 (Adobe's Action Message Format 3) for the values of Amf3Value.
class Amf3 {
public:
    static std::vector<std::uint8_t> encode(Amf3Value const& value);
    // Refuses truncated input, unknown markers, bad references, trailing bytes and
    // nesting deeper than MAX_DEPTH with an Amf3Error naming the byte offset.
    static Amf3Value decode(std::span<std::uint8_t const> bytes);

    static constexpr int MAX_DEPTH = 64;
};

}
