#pragma once

#include <cstddef>
#include <string_view>

namespace vx {

// How far the bytes a connection has sent make up an HTTP/1.1 request, so that a worker is
// given a connection only once it has something to do.
class RequestFraming {
public:
    enum class State {
        Incomplete,
        // The head has arrived, and the body too unless it is one the worker reads itself.
        Ready,
        // A head larger than MAX_HEAD_BYTES.
        TooLarge,
    };
    static constexpr std::size_t MAX_HEAD_BYTES = 16 * 1024;
    // Larger bodies (photo uploads), chunked ones and those behind "Expect: 100-continue" are read
    // by the worker under the request's deadline.
    static constexpr std::size_t MAX_WAITED_BODY = 1024 * 1024;

    static State state(std::string_view buffered);
};

}
