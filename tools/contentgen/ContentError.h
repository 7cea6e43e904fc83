#pragma once

#include <stdexcept>
#include <string>

namespace vx {

// A fault in the content sources; the text names the file and what is wrong there.
class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}
