/*
 * Writes name and value pairs as a form body and reads them back, and undoes the escapes of URL
 * paths. A space is written as "%20", while decode() takes both "%20" and "+" for one.
 */
#include "platform/codec/FormEncoding.h"

#include "platform/codec/Hex.h"

namespace vx {

static bool is_unreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
        || c == '_' || c == '~';
}

std::string FormEncoding::escape(std::string_view text)
{
    static char const hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // The bytes are taken as unsigned so that those above 127 give valid indices into the digit
    // table: 0xC3 becomes "%C3".
    for (unsigned char c : text) {
        if (is_unreserved(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string FormEncoding::encode(std::vector<FormField> const& fields)
{
    std::string body;
    for (auto const& field : fields) {
        // The "=" is appended even for an empty name and value, so the body is empty only before
        // the first field.
        if (!body.empty())
            body += '&';
        body += escape(field.name);
        body += '=';
        body += escape(field.value);
    }
    return body;
}

static std::optional<std::string> unescape(std::string_view text, bool plus_is_space = true)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+' && plus_is_space) {
            out += ' ';
        } else if (c == '%') {
            // Both digits must be inside the text: "%4" fails as 0 + 2 >= 2, while "%41" passes
            // and gives "A".
            if (i + 2 >= text.size())
                return std::nullopt;
            int high = Hex::digit_value(text[i + 1]);
            int low = Hex::digit_value(text[i + 2]);
            if (high < 0 || low < 0)
                return std::nullopt;
            out += static_cast<char>(high * 16 + low);
            // Skips the two digits; the loop's own step passes the percent sign.
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

std::optional<std::string> FormEncoding::decode_path(std::string_view path)
{
    return unescape(path, false);
}

std::optional<std::vector<FormField>> FormEncoding::decode(std::string_view body)
{
    std::vector<FormField> fields;
    while (!body.empty()) {
        auto end = body.find('&');
        // Without another "&", end is npos and substr takes all that is left.
        auto pair = body.substr(0, end);
        body = end == std::string_view::npos ? std::string_view() : body.substr(end + 1);
        // Empty pieces are skipped, so "a=1&&b=2" gives two fields.
        if (pair.empty())
            continue;
        // The first "=" splits, so "a=b=c" gives the value "b=c". Splitting comes before
        // unescaping, which keeps an escaped "&" or "=" inside its field.
        auto equals = pair.find('=');
        auto name = unescape(pair.substr(0, equals));
        auto value = unescape(equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1));
        if (!name || !value)
            return std::nullopt;
        fields.push_back({ std::move(*name), std::move(*value) });
    }
    return fields;
}

}
