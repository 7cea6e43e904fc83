/*
 * Decides from a head's fields alone whether its body length is certain. The fields are walked
 * once with names and values trimmed, while two flags remember a chunked coding and a length. The
 * first problem found is returned as text, and an empty text means there is none.
 */
#include "server/RequestFraming.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace vx {

static bool same_name(std::string_view a, std::string_view b)
{
    // The characters go in as unsigned char because tolower is undefined for negative values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
        return std::tolower(x) == std::tolower(y);
    });
}

static bool is_length(std::string_view value)
{
    // from_chars stops at the first character that is no digit, so its end must be the value's
    // end: "12a" fails.
    std::size_t length = 0;
    auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), length);
    return !value.empty() && value.size() <= RequestFraming::MAX_LENGTH_DIGITS && value.front() >= '0'
        && value.front() <= '9' && error == std::errc() && end == value.data() + value.size();
}

std::string_view RequestFraming::trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

std::string RequestFraming::fault(std::vector<Field> const& fields)
{
    bool chunked = false;
    bool length = false;
    for (auto const& [raw_name, raw_value] : fields) {
        auto name = trimmed(raw_name);
        auto value = trimmed(raw_value);
        if (same_name(name, "Transfer-Encoding")) {
            // Chunked is the one coding the server reads; a second header could add another.
            if (chunked || !same_name(value, "chunked"))
                return "Transfer-Encoding other than chunked";
            chunked = true;
        }
        if (same_name(name, "Content-Length")) {
            if (length)
                return "Content-Length given twice";
            if (!is_length(value))
                return "Content-Length is not a length of at most 18 digits";
            length = true;
        }
    }
    // Checked after the loop, because the two headers may come in either order.
    if (chunked && length)
        return "both Content-Length and Transfer-Encoding";
    return {};
}

}
