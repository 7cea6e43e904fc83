#pragma once

#include <concepts>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace vx {

// A value handed to the formatter: undefined, null, a truth value, a number or a text,
// converted the way a script language converts them (so "12" formats as 12 under %d).
class FormatValue {
public:
    FormatValue() = default;
    FormatValue(std::nullptr_t)
        : m_value(Null {})
    {
    }
    FormatValue(bool value)
        : m_value(value)
    {
    }
    template<typename T>
    requires(std::integral<T> || std::floating_point<T>) FormatValue(T value)
        : m_value(static_cast<double>(value))
    {
    }
    // A char is almost always a mistake for a one-character text; make it say so.
    FormatValue(char) = delete;
    FormatValue(char const* value)
        : m_value(std::string(value))
    {
    }
    FormatValue(std::string_view value)
        : m_value(std::string(value))
    {
    }
    FormatValue(std::string value)
        : m_value(std::move(value))
    {
    }

    // "undefined", "null", "true"/"false", the shortest round-trip number, or the text.
    std::string to_text() const;
    // undefined and unreadable texts give NaN; null and false give 0, true 1; texts are
    // read as decimal (blanks around allowed, empty is 0), "Infinity" or 0x-hexadecimal.
    double to_number() const;

    // The shortest text that reads back as the same number: 1.5, 100, 1e+21, 1e-7, NaN.
    static std::string number_text(double value);

private:
    static double text_number(std::string_view text);

    struct Null { };
    std::variant<std::monostate, Null, bool, double, std::string> m_value;
};

}
