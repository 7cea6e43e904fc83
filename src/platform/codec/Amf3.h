#pragma once

#include "platform/codec/Amf3Value.h"

#include <cstddef>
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
    // Objects go out with inline traits, repeated non-empty strings as references. Throws
    // Amf3Error for nesting deeper than MAX_DEPTH or an empty member name.
    static std::vector<std::uint8_t> encode(Amf3Value const& value);
    // Refuses truncated input, unknown markers, bad references, trailing bytes, nesting
    // deeper than MAX_DEPTH and values over MAX_DECODED_SIZE with an Amf3Error naming the
    // byte offset. Object and traits references are followed; typed objects are refused.
    static Amf3Value decode(std::span<std::uint8_t const> bytes);

    // Most arrays and objects one value may nest.
    static constexpr int MAX_DEPTH = 64;
    // Budget of a decoded value: one unit per value plus one per string byte. References
    // copy what they point at, so without it a few bytes could expand without bound.
    static constexpr std::size_t MAX_DECODED_SIZE = std::size_t(1) << 20;
};

}
