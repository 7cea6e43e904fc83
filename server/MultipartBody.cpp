/*
 * Splits a form upload into its parts and keeps copies of them, so that the result does not depend
 * on the body's memory. parse() takes the boundary from the content type, walks the body from
 * delimiter to delimiter, and reads each part's name and file name out of its head with the same
 * parameter() that found the boundary. A failed check gives up the whole body, so no partial form
 * is returned. Header and parameter names compare without regard to case; part names are looked up
 * exactly.
 */
#include "server/MultipartBody.h"

#include "server/RequestFraming.h"

#include <algorithm>
#include <cctype>

namespace vx {

namespace {

bool same_text(std::string_view a, std::string_view b)
{
    // std::equal reads as much of b as a is long, so the sizes must be compared first; tolower
    // needs the unsigned values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
        return std::tolower(x) == std::tolower(y);
    });
}

// A token or a quoted string (with backslash escapes) at the start of text; text moves past it.
std::optional<std::string> parameter_value(std::string_view& text)
{
    std::string value;
    if (text.empty() || text.front() != '"') {
        auto end = std::min(text.find(';'), text.size());
        value = RequestFraming::trimmed(text.substr(0, end));
        text.remove_prefix(end);
        return value;
    }
    // Inside quotes a semicolon is content, and a backslash keeps the character after it, even a
    // quote. Without a closing quote there is no value.
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (text[i] == '"') {
            text.remove_prefix(i + 1);
            return value;
        }
        if (text[i] == '\\' && i + 1 < text.size())
            ++i;
        value.push_back(text[i]);
    }
    return std::nullopt;
}

// The value of header name in a part's head, empty when absent.
std::string_view header_value(std::string_view head, std::string_view name)
{
    while (!head.empty()) {
        auto end = std::min(head.find("\r\n"), head.size());
        auto line = head.substr(0, end);
        head.remove_prefix(std::min(end + 2, head.size()));
        auto colon = line.find(':');
        if (colon != std::string_view::npos && same_text(RequestFraming::trimmed(line.substr(0, colon)), name))
            return RequestFraming::trimmed(line.substr(colon + 1));
    }
    return {};
}

// Where the next delimiter line starts at or after from: the delimiter, then "--" or the end of
// its line (RFC 2046, 5.1.1). The same bytes followed by anything else are content.
std::size_t find_delimiter(std::string_view body, std::string_view delimiter, std::size_t from)
{
    // With boundary B, a line --B-- counts, as does --B with only padding before its line break,
    // while --Bx is passed over and the search resumes one byte on.
    for (auto at = body.find(delimiter, from); at != std::string_view::npos; at = body.find(delimiter, at + 1)) {
        auto after = body.substr(at + delimiter.size());
        auto line = after.substr(0, after.find("\r\n"));
        if (after.starts_with("--") || (line.size() < after.size() && RequestFraming::trimmed(line).empty()))
            return at;
    }
    return std::string_view::npos;
}

}

std::optional<std::string> MultipartBody::parameter(std::string_view header_value, std::string_view name)
{
    auto text = header_value;
    while (!text.empty()) {
        // Passes over the leading value, or over what is left of the previous parameter.
        auto semicolon = text.find(';');
        if (semicolon == std::string_view::npos)
            return std::nullopt;
        text.remove_prefix(semicolon + 1);
        auto equals = text.find('=');
        if (equals == std::string_view::npos)
            return std::nullopt;
        auto key = RequestFraming::trimmed(text.substr(0, equals));
        text.remove_prefix(equals + 1);
        text = RequestFraming::trimmed(text);
        auto value = parameter_value(text);
        if (!value)
            return std::nullopt;
        if (same_text(key, name))
            return value;
    }
    return std::nullopt;
}

std::optional<MultipartBody> MultipartBody::parse(std::string_view content_type, std::string_view body)
{
    auto type = RequestFraming::trimmed(content_type.substr(0, content_type.find(';')));
    auto boundary = parameter(content_type, "boundary");
    if (!same_text(type, "multipart/form-data") || !boundary || boundary->empty() || boundary->size() > 70)
        return std::nullopt;
    // The line break before a delimiter belongs to it and not to the content, so it is part of
    // what is searched for.
    auto const delimiter = "\r\n--" + *boundary;
    auto const first = std::string_view(delimiter).substr(2);
    // The first delimiter may open the body, without the line break before it.
    auto at = body.starts_with(first) ? first.size() : find_delimiter(body, delimiter, 0);
    if (at == std::string_view::npos)
        return std::nullopt;
    if (!body.starts_with(first))
        at += delimiter.size();

    MultipartBody form;
    for (std::size_t parts = 0;; ++parts) {
        auto rest = body.substr(at);
        if (rest.starts_with("--"))
            return form;
        auto line_end = rest.find("\r\n");
        auto head_end = rest.find("\r\n\r\n", line_end);
        // The closing mark is looked for before this, so 64 parts and the end pass, while a 65th
        // part is refused.
        if (parts == MAX_PARTS || line_end == std::string_view::npos
            || !RequestFraming::trimmed(rest.substr(0, line_end)).empty() || head_end == std::string_view::npos
            || head_end > MAX_PART_HEAD_BYTES)
            return std::nullopt;
        // Keeps the line break that ends the last header. With rest "\r\nA: b\r\n\r\n", line_end
        // is 0 and head_end is 6, so head is the 6 bytes "A: b\r\n".
        auto head = rest.substr(line_end + 2, head_end + 2 - (line_end + 2));
        auto content_start = head_end + 4;
        auto content_end = find_delimiter(rest, delimiter, content_start - 2);
        if (content_end == std::string_view::npos)
            return std::nullopt;
        // A part without content starts right at its delimiter's line break.
        content_end = std::max(content_end, content_start);
        auto disposition = header_value(head, "Content-Disposition");
        auto name = parameter(disposition, "name");
        if (!same_text(RequestFraming::trimmed(disposition.substr(0, disposition.find(';'))), "form-data") || !name)
            return std::nullopt;
        // try_emplace leaves an existing entry alone, which is what makes the first part of a name
        // count. A missing file name and an empty one are both stored as empty.
        form.m_parts.try_emplace(*name,
            Part { std::string(rest.substr(content_start, content_end - content_start)),
                parameter(disposition, "filename").value_or("") });
        at += content_end + delimiter.size();
    }
}

MultipartBody::Part const* MultipartBody::find(std::string const& name) const
{
    auto it = m_parts.find(name);
    return it == m_parts.end() ? nullptr : &it->second;
}

}
