#include "server/RequestFraming.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>
#include <string>

namespace vx {

static bool same_name(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
        return std::tolower(x) == std::tolower(y);
    });
}

std::string_view RequestFraming::trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

RequestFraming::Verdict RequestFraming::read(std::string_view buffered)
{
    // Empty lines between requests are allowed before a request line.
    auto start = buffered.find_first_not_of("\r\n");
    if (start == std::string_view::npos)
        return { buffered.size() > MAX_HEAD_BYTES ? State::TooLarge : State::Incomplete };
    auto head_end = buffered.find("\r\n\r\n", start);
    if (head_end == std::string_view::npos)
        return { buffered.size() - start > MAX_HEAD_BYTES ? State::TooLarge : State::Incomplete };
    if (head_end - start > MAX_HEAD_BYTES)
        return { State::TooLarge };

    auto head = buffered.substr(start, head_end - start);
    std::optional<std::size_t> body_length;
    bool chunked = false;
    bool expects = false;
    for (auto line_start = head.find("\r\n"); line_start != std::string_view::npos;) {
        line_start += 2;
        auto line_end = head.find("\r\n", line_start);
        auto line = head.substr(line_start, line_end == std::string_view::npos ? head.npos : line_end - line_start);
        line_start = line_end;
        auto colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        auto name = trimmed(line.substr(0, colon));
        auto value = trimmed(line.substr(colon + 1));
        if (same_name(name, "Expect"))
            expects = true;
        if (same_name(name, "Transfer-Encoding")) {
            // Chunked is the one coding the server reads; a second header could add another.
            if (chunked || !same_name(value, "chunked"))
                return { State::Malformed, "Transfer-Encoding other than chunked" };
            chunked = true;
        }
        if (same_name(name, "Content-Length")) {
            if (body_length)
                return { State::Malformed, "Content-Length given twice" };
            std::size_t length = 0;
            auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), length);
            if (value.empty() || value.size() > MAX_LENGTH_DIGITS || value.front() < '0' || value.front() > '9'
                || error != std::errc() || end != value.data() + value.size())
                return { State::Malformed, "Content-Length is not a length of at most 18 digits" };
            body_length = length;
        }
    }
    if (chunked && body_length)
        return { State::Malformed, "both Content-Length and Transfer-Encoding" };
    if (chunked || expects || body_length.value_or(0) > MAX_WAITED_BODY)
        return { State::Ready };
    return { buffered.size() - (head_end + 4) >= body_length.value_or(0) ? State::Ready : State::Incomplete };
}

}
