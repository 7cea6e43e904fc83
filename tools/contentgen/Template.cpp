/*
 * Holds a text file in memory and fills its placeholders in one pass from left to right. An
 * unknown key throws, while braces that do not form a placeholder stay as text.
 */
#include "tools/contentgen/Template.h"

#include "tools/contentgen/ContentError.h"
#include "tools/contentgen/Files.h"

namespace vx {

namespace {

bool is_key_char(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

}

Template Template::load(std::filesystem::path const& file)
{
    return { file.string(), Files::read_text(file) };
}

Template::Template(std::string name, std::string text)
    : m_name(std::move(name))
    , m_text(std::move(text))
{
}

std::string Template::expand(std::map<std::string, std::string> const& values) const
{
    std::string out;
    out.reserve(m_text.size());
    std::size_t at = 0;
    while (at < m_text.size()) {
        std::size_t open = m_text.find('{', at);
        if (open == std::string::npos) {
            out.append(m_text, at);
            break;
        }
        std::size_t end = open + 1;
        while (end < m_text.size() && is_key_char(m_text[end]))
            ++end;
        // In "{fill:red}" the key stops at ":", so this is no placeholder and "{fill" is copied as
        // it stands. The scan goes on at `end`, not after it, since that character may open a real
        // one, as in "{{w}".
        if (end == open + 1 || end >= m_text.size() || m_text[end] != '}') {
            out.append(m_text, at, end - at);
            at = end;
            continue;
        }
        out.append(m_text, at, open - at);
        std::string key = m_text.substr(open + 1, end - open - 1);
        auto found = values.find(key);
        if (found == values.end())
            throw ContentError(m_name + ": no value for the placeholder {" + key + "}");
        // The inserted value is not scanned again, so braces in it stay as they are.
        out += found->second;
        at = end + 1;
    }
    return out;
}

}
