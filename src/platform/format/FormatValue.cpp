/*
 * Turns a FormatValue into text or a number by visiting whichever alternative its variant holds.
 * Text is read as a number by trimming blanks, taking off a 0x prefix or a sign, and requiring the
 * rest to be consumed to its last character; a failure gives NaN, not an exception. Numbers are
 * printed by asking std::to_chars for the shortest digits and then placing the decimal point by
 * hand.
 */
#include "platform/format/FormatValue.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <system_error>

namespace vx {

namespace {

constexpr double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();
constexpr double INFINITE = std::numeric_limits<double>::infinity();

std::string_view trim(std::string_view text)
{
    constexpr std::string_view blanks = " \t\n\v\f\r";
    // Text of blanks alone must return here, since substr() throws when its start is npos.
    auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

double hexadecimal_number(std::string_view digits)
{
    if (digits.empty())
        return NOT_A_NUMBER;
    // Gathered in a double, so a long text loses low digits instead of overflowing. "ff" gives 15
    // * 16 + 15 = 255.
    double value = 0;
    for (char c : digits) {
        int digit = 0;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return NOT_A_NUMBER;
        value = value * 16 + digit;
    }
    return value;
}

double decimal_number(std::string_view text)
{
    // from_chars also takes "inf" and "nan", which are not numbers here.
    if (text.empty() || !((text[0] >= '0' && text[0] <= '9') || text[0] == '.'))
        return NOT_A_NUMBER;
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up: "12px" stops after "12" and is NaN.
    if (end != text.data() + text.size())
        return NOT_A_NUMBER;
    // from_chars leaves value untouched when out of range, whereas strtod tells the two cases
    // apart: "1e999" gives infinity and "1e-999" gives 0. The copy supplies the terminating null
    // that strtod needs.
    if (error == std::errc::result_out_of_range)
        return std::strtod(std::string(text).c_str(), nullptr);
    return error == std::errc() ? value : NOT_A_NUMBER;
}

}

std::string FormatValue::to_text() const
{
    return std::visit(
        [](auto const& value) -> std::string {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return "undefined";
            else if constexpr (std::is_same_v<T, Null>)
                return "null";
            else if constexpr (std::is_same_v<T, bool>)
                return value ? "true" : "false";
            else if constexpr (std::is_same_v<T, double>)
                return number_text(value);
            else
                return value;
        },
        m_value);
}

double FormatValue::to_number() const
{
    return std::visit(
        [](auto const& value) -> double {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return NOT_A_NUMBER;
            else if constexpr (std::is_same_v<T, Null>)
                return 0;
            else if constexpr (std::is_same_v<T, bool>)
                return value ? 1 : 0;
            else if constexpr (std::is_same_v<T, double>)
                return value;
            else
                return text_number(value);
        },
        m_value);
}

double FormatValue::text_number(std::string_view text)
{
    text = trim(text);
    if (text.empty())
        return 0;
    // Checked before the sign, so "-0x10" is not hexadecimal: it reaches decimal_number() as
    // "0x10", stops at the "x" and gives NaN.
    if (text.starts_with("0x") || text.starts_with("0X"))
        return hexadecimal_number(text.substr(2));
    double sign = 1;
    if (text[0] == '+' || text[0] == '-') {
        sign = text[0] == '-' ? -1 : 1;
        text.remove_prefix(1);
    }
    if (text == "Infinity")
        return sign * INFINITE;
    return sign * decimal_number(text);
}

std::string FormatValue::number_text(double value)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value < 0 ? "-Infinity" : "Infinity";
    // Negative zero compares equal too, so it prints without a sign.
    if (value == 0)
        return "0";

    // Shortest round-trip digits, then placed as a script language prints numbers:
    // plain decimals from 1e-7 (exclusive) up to 1e21, exponential form outside.
    char buffer[32];
    // The sign is added later. At most 17 digits, a point and an exponent such as "e-308" are
    // printed, which fits the buffer.
    auto end = std::to_chars(buffer, buffer + sizeof buffer, std::abs(value), std::chars_format::scientific).ptr;
    std::string_view printed(buffer, static_cast<std::size_t>(end - buffer));
    auto e_at = printed.find('e');
    std::string digits;
    for (char c : printed.substr(0, e_at))
        if (c != '.')
            digits += c;
    int exponent = 0;
    auto exponent_text = printed.substr(e_at + 1);
    // from_chars does not accept a leading plus.
    if (exponent_text[0] == '+')
        exponent_text.remove_prefix(1);
    std::from_chars(exponent_text.data(), exponent_text.data() + exponent_text.size(), exponent);

    int const count = static_cast<int>(digits.size());
    // How many digits stand before the decimal point; zero or less means the number starts with
    // "0.".
    int const point = exponent + 1;
    std::string text = value < 0 ? "-" : "";
    // 1500 prints as "1.5e+03": digits "15", point 4, so two zeros are appended.
    if (count <= point && point <= 21) {
        text += digits;
        text.append(static_cast<std::size_t>(point - count), '0');
    } else if (0 < point && point <= 21) {
        // 12.5 has digits "125" and point 2, which splits into "12" and "5".
        text += digits.substr(0, static_cast<std::size_t>(point));
        text += '.';
        text += digits.substr(static_cast<std::size_t>(point));
    } else if (-6 < point && point <= 0) {
        // 0.00015 has digits "15" and point -3, so three zeros follow "0.".
        text += "0.";
        text.append(static_cast<std::size_t>(-point), '0');
        text += digits;
    } else {
        // 1e21 has point 22 and lands here; a single digit gets no decimal point, giving "1e+21".
        text += digits[0];
        if (count > 1) {
            text += '.';
            text += digits.substr(1);
        }
        text += exponent < 0 ? "e-" : "e+";
        text += std::to_string(std::abs(exponent));
    }
    return text;
}

}
