#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vx {

// Whether a request head says for certain how long its body is (RFC 9112, 6.3). A head that does
// not is refused and its connection closed, so that none of its bytes is read as another request.
class RequestFraming {
public:
    using Field = std::pair<std::string_view, std::string_view>;

    static constexpr std::size_t MAX_HEAD_BYTES = 16 * 1024;
    // More digits than any length the server would take, and fewer than overflow a size.
    static constexpr std::size_t MAX_LENGTH_DIGITS = 18;

    // What makes the head's length uncertain; empty when nothing does.
    static std::string fault(std::vector<Field> const& fields);
    // A header value without the spaces and tabs around it.
    static std::string_view trimmed(std::string_view text);
};

}
