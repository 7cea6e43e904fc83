#pragma once

#include <string>

namespace vx {

// FFmpeg's status codes: a negative one becomes a MediaError with FFmpeg's words for it.
class AvStatus {
public:
    static void check(int status, std::string const& what);
};

}
