/*
 * Defines a distinct runtime_error type that handlers can catch separately.
 */
#pragma once

#include <stdexcept>

namespace vx {

class CodecError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}
