/*
 * Parses a field list in one left-to-right pass, without backtracking. A cursor over the text
 * offers optional steps, which report whether a character was there, and required steps, which
 * throw GraphFieldsError with the position reached. The parse loop builds each field from these
 * steps, then files it by name.
 */
#include "server/GraphFields.h"

namespace vx {

namespace {

bool is_name_char(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

class Reader {
public:
    explicit Reader(std::string_view text)
        : m_text(text)
    {
    }

    bool done() const { return m_at >= m_text.size(); }
    // Moves on only on a match, so a failed take leaves the position for the next test.
    bool take(char c)
    {
        if (done() || m_text[m_at] != c)
            return false;
        ++m_at;
        return true;
    }
    void expect(char c)
    {
        if (!take(c))
            fail(std::string("expected \"") + c + "\"");
    }
    std::string name()
    {
        auto start = m_at;
        while (!done() && is_name_char(m_text[m_at]))
            ++m_at;
        if (start == m_at)
            fail("expected a field name");
        return std::string(m_text.substr(start, m_at - start));
    }
    [[noreturn]] void fail(std::string const& what) const
    {
        throw GraphFieldsError("fields: " + what + " at character " + std::to_string(m_at));
    }

private:
    std::string_view m_text;
    std::size_t m_at { 0 };
};

}

GraphFields GraphFields::parse(std::string_view text)
{
    if (text.size() > MAX_LENGTH)
        throw GraphFieldsError("fields: longer than " + std::to_string(MAX_LENGTH) + " characters");
    GraphFields result;
    Reader reader(text);
    while (!reader.done()) {
        auto name = reader.name();
        Field field;
        // For "picture.type(large){url}" this stores type -> large; a repeated modifier keeps its
        // last value.
        while (reader.take('.')) {
            auto modifier = reader.name();
            reader.expect('(');
            field.modifiers[modifier] = reader.name();
            reader.expect(')');
        }
        if (reader.take('{')) {
            // At least one name must follow the brace, so "{}" throws.
            do
                field.subfields.insert(reader.name());
            while (reader.take(','));
            reader.expect('}');
        }
        // A field listed twice keeps only its later entry; the two are not merged.
        result.m_fields[name] = std::move(field);
        if (!reader.done())
            reader.expect(',');
    }
    return result;
}

GraphFields::Field const* GraphFields::find(std::string const& name) const
{
    auto it = m_fields.find(name);
    return it == m_fields.end() ? nullptr : &it->second;
}

}
