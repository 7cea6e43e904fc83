#pragma once

#include <cstddef>
#include <string>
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
        // A head whose body length is not certain (RFC 9112, 6.3): refused, and the connection
        // closed, so that none of its bytes is read as another request.
        Malformed,
    };
    struct Verdict {
        State state;
        // What makes a Malformed head so.
        std::string fault {};
    };
    static constexpr std::size_t MAX_HEAD_BYTES = 16 * 1024;
    // Larger bodies (photo uploads), chunked ones and those behind "Expect: 100-continue" are read
    // by the worker under the request's deadline.
    static constexpr std::size_t MAX_WAITED_BODY = 1024 * 1024;
    // More digits than any length the server would take, and fewer than overflow a size.
    static constexpr std::size_t MAX_LENGTH_DIGITS = 18;

    static Verdict read(std::string_view buffered);
    // A header value without the spaces and tabs around it.
    static std::string_view trimmed(std::string_view text);
    static State state(std::string_view buffered) { return read(buffered).state; }
};

}
