#include "platform/format/Formatter.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>

namespace vx {

namespace {

constexpr std::string_view FLAG_CHARACTERS = "-+'#0 ";
constexpr std::string_view CONVERSIONS = "scboxXuidfFeEgGzv";

// Where a width or precision comes from.
struct Amount {
    // Digits are written in the format, Next is "*", and Indexed is "*N$". None means that nothing
    // was written.
    enum class Source { None, Digits, Next, Indexed };
    Source source { Source::None };
    double digits { 0 };
    std::size_t index { 0 };
};

// One parsed directive. It holds what the format says, with "*" amounts still unresolved, so
// parsing consumes no values.
struct Directive {
    // Bytes from the "%" through the conversion letter; format() skips this many.
    std::size_t length { 0 };
    std::optional<std::size_t> index;
    bool left { false };
    char sign { 0 };
    bool zero { false };
    bool alternative { false };
    // Used by %s; the other conversions pad with spaces, or with zeros under the "0" flag.
    char fill { ' ' };
    Amount width;
    std::optional<Amount> precision;
    char conversion { 0 };
};

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// Digits at `at`, saturating far beyond any usable count.
std::optional<double> read_digits(std::string_view text, std::size_t& at)
{
    if (at >= text.size() || !is_digit(text[at]))
        return std::nullopt;
    // A double cannot overflow as an integer would: a very long run of digits ends as infinity,
    // which later range checks reject.
    double value = 0;
    while (at < text.size() && is_digit(text[at]))
        value = value * 10 + (text[at++] - '0');
    return value;
}

std::size_t to_index(double value)
{
    // An absurdly large index becomes 0, which Values::at() answers with undefined; converting
    // such a double to an integer could be undefined behaviour.
    return value > 1e9 ? 0 : static_cast<std::size_t>(value);
}

// "N$" at `at`; leaves `at` alone when there is none.
std::optional<std::size_t> read_index(std::string_view text, std::size_t& at)
{
    // Works on a copy because the digits may turn out to be a width: "%10d" has no "$", so
    // read_amount() must read the "10" again.
    std::size_t end = at;
    auto digits = read_digits(text, end);
    if (!digits || end >= text.size() || text[end] != '$')
        return std::nullopt;
    at = end + 1;
    return to_index(*digits);
}

Amount read_amount(std::string_view text, std::size_t& at)
{
    if (at < text.size() && text[at] == '*') {
        ++at;
        if (auto index = read_index(text, at))
            return { Amount::Source::Indexed, 0, *index };
        // A bare "*" takes the next value in turn.
        return { Amount::Source::Next, 0, 0 };
    }
    if (auto digits = read_digits(text, at))
        return { Amount::Source::Digits, *digits, 0 };
    return {};
}

void apply_flags(std::string_view flags, Directive& directive)
{
    // Repeated flags are allowed; between "+" and a space, the later one wins.
    for (std::size_t j = 0; j < flags.size(); ++j) {
        switch (flags[j]) {
        case '-':
            directive.left = true;
            break;
        case '+':
            directive.sign = '+';
            break;
        case ' ':
            directive.sign = ' ';
            break;
        case '0':
            directive.zero = true;
            break;
        case '#':
            directive.alternative = true;
            break;
        case '\'':
            // The named fill is itself a flag character and still counts as its flag, so
            // it is not skipped; a "'" that ends the flags names nothing.
            if (j + 1 < flags.size())
                directive.fill = flags[j + 1];
            break;
        }
    }
}

// `text` starts with "%"; nullopt when no complete directive follows.
std::optional<Directive> parse_directive(std::string_view text)
{
    Directive directive;
    std::size_t at = 1;
    // The index has to come before the flags: "%2$05d" is value 2, zero-padded to width 5.
    directive.index = read_index(text, at);
    std::size_t flags_start = at;
    while (at < text.size() && FLAG_CHARACTERS.find(text[at]) != std::string_view::npos)
        ++at;
    apply_flags(text.substr(flags_start, at - flags_start), directive);
    directive.width = read_amount(text, at);
    if (at < text.size() && text[at] == '.') {
        ++at;
        directive.precision = read_amount(text, at);
        // A "." needs digits or "*" after it, so "%.f" is not a directive.
        if (directive.precision->source == Amount::Source::None)
            return std::nullopt;
    }
    if (at >= text.size() || CONVERSIONS.find(text[at]) == std::string_view::npos)
        return std::nullopt;
    directive.conversion = text[at];
    directive.length = at + 1;
    return directive;
}

// Hands out the values, in turn through next() or by one-based position through at(). The two are
// independent: with "a" and "b", "%2$s %s" gives "b a", because the indexed read does not move the
// cursor.
class Values {
public:
    explicit Values(std::span<FormatValue const> values)
        : m_values(values)
    {
    }

    FormatValue const& next() { return at(++m_position); }
    FormatValue const& at(std::size_t one_based) const
    {
        // Static because at() returns a reference, and DirectiveWriter keeps its address.
        static FormatValue const undefined;
        // Index 0 and positions past the end yield undefined, so a missing value prints
        // "undefined" under %s and 0 under %d.
        return one_based >= 1 && one_based <= m_values.size() ? m_values[one_based - 1] : undefined;
    }
    // Not const, since a "*" amount advances the cursor. A missing value comes back as NaN, which
    // the constructor of DirectiveWriter rejects for a width.
    double amount(Amount const& amount)
    {
        switch (amount.source) {
        case Amount::Source::None:
            return 0;
        case Amount::Source::Digits:
            return amount.digits;
        case Amount::Source::Next:
            return next().to_number();
        case Amount::Source::Indexed:
            return at(amount.index).to_number();
        }
        return 0;
    }

private:
    std::span<FormatValue const> m_values;
    std::size_t m_position { 0 };
};

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so a two-byte letter takes
// one column of the width.
std::size_t character_count(std::string_view text)
{
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The first `count` characters (UTF-8 sequences) of `text`.
std::string first_characters(std::string const& text, double count)
{
    std::size_t seen = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        // Cuts are made at lead bytes alone, so a character is not split.
        if ((static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
            continue;
        // Compared as doubles so that a count too large for an integer, or infinite, keeps the
        // whole text.
        if (static_cast<double>(seen) >= count)
            return text.substr(0, at);
        ++seen;
    }
    return text;
}

struct Layout {
    std::size_t width { 0 };
    bool left { false };
    bool zero { false };
    char fill { ' ' };
};

// Pads to the width in characters, not bytes. Left alignment is tested first, so it overrides zero
// padding.
std::string justify(std::string result, std::size_t prefix_length, Layout const& layout)
{
    std::size_t length = character_count(result);
    if (length >= layout.width)
        return result;
    std::size_t missing = layout.width - length;
    if (layout.left)
        return result.append(missing, layout.fill);
    if (!layout.zero)
        return result.insert(0, missing, layout.fill);
    // Zeros go behind the sign or base prefix: "-5" at width 5 with prefix length 1 becomes
    // "-0005".
    return result.insert(prefix_length, missing, '0');
}

// Changes ASCII letters alone, which is enough for the digits, prefixes, exponents and number
// names passed in.
std::string upper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// Drops the fraction and wraps modulo 2^32, so -1 becomes 4294967295. NaN and infinities give 0.
std::uint32_t to_uint32(double number)
{
    if (!std::isfinite(number))
        return 0;
    double wrapped = std::fmod(std::trunc(number), 4294967296.0);
    // fmod keeps the sign of its first operand, so a negative remainder is moved up into range
    // before the conversion.
    if (wrapped < 0)
        wrapped += 4294967296.0;
    return static_cast<std::uint32_t>(wrapped);
}

// The upper half of the unsigned range becomes negative: 4294967295 gives -1 and 2147483648 gives
// -2147483648.
std::int32_t to_int32(double number)
{
    return static_cast<std::int32_t>(to_uint32(number));
}

std::string in_base(std::uint32_t number, int base)
{
    // Base 2 is the longest case, with 32 digits.
    char buffer[40];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, number, base).ptr;
    return std::string(buffer, end);
}

// Encodes one code point. 0x20AC takes the three-byte branch and gives E2 82 AC.
std::string utf8_character(double number)
{
    double code = std::isfinite(number) ? std::trunc(number) : 0;
    // Surrogates and values outside Unicode have no UTF-8 form; they become the replacement
    // character U+FFFD.
    if (code < 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return "\xEF\xBF\xBD";
    auto value = static_cast<std::uint32_t>(code);
    std::string out;
    if (value < 0x80) {
        out += static_cast<char>(value);
    } else if (value < 0x800) {
        out += static_cast<char>(0xC0 | (value >> 6));
        out += static_cast<char>(0x80 | (value & 0x3F));
    } else if (value < 0x10000) {
        out += static_cast<char>(0xE0 | (value >> 12));
        out += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (value & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (value >> 18));
        out += static_cast<char>(0x80 | ((value >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (value & 0x3F));
    }
    return out;
}

// A finite non-negative number as its exact decimal digits: value = 0.digits × 10^point,
// no trailing zeros, no digits for zero. Rounding works on these, half away from zero,
// so 0.5 shows as 1 and 2.5 as 3 the way people (and script languages) expect.
struct Decimal {
    std::string digits;
    // May be negative: 0.0625 is held as digits "625" with point -1.
    int point { 0 };
};

// At least as many digits as the exact expansion of `number` has (at most 767 for a double),
// so that printing that many rounds nothing.
int exact_digit_count(double number)
{
    // Needs a number above zero, because log10 of zero is minus infinity. For 12.5, frexp gives
    // exponent 4 and the mantissa has 48 trailing zero bits, leaving 53 - 4 - 48 = 1 fraction bit.
    // Each fraction bit costs one decimal place, so with point 2 and the spare 2 the result is 5.
    int exponent = 0;
    double fraction = std::frexp(number, &exponent);
    auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    int fraction_bits = 53 - exponent - std::countr_zero(mantissa);
    int point = static_cast<int>(std::floor(std::log10(number))) + 1;
    return std::clamp(point + std::max(fraction_bits, 0) + 2, 1, 800);
}

Decimal exact_decimal(double number)
{
    if (number == 0)
        return {};
    // Must hold the largest count that exact_digit_count() returns, 800, plus the leading digit,
    // the point and the exponent.
    char buffer[900];
    auto end = std::to_chars(
        buffer, buffer + sizeof buffer, number, std::chars_format::scientific, exact_digit_count(number))
                   .ptr;
    std::string_view printed(buffer, static_cast<std::size_t>(end - buffer));
    auto e_at = printed.find('e');
    Decimal decimal;
    decimal.digits.reserve(e_at);
    for (char c : printed.substr(0, e_at))
        if (c != '.')
            decimal.digits += c;
    // The number is not zero here, so a nonzero digit remains.
    decimal.digits.erase(decimal.digits.find_last_not_of('0') + 1);
    auto exponent_text = printed.substr(e_at + 1);
    if (exponent_text[0] == '+')
        exponent_text.remove_prefix(1);
    int exponent = 0;
    std::from_chars(exponent_text.data(), exponent_text.data() + exponent_text.size(), exponent);
    decimal.point = exponent + 1;
    return decimal;
}

// Keeps the first `keep` digits, rounding half up.
void round_to(Decimal& decimal, int keep)
{
    // All the digits fit, so nothing is rounded; digit_at() supplies the missing zeros.
    if (keep >= static_cast<int>(decimal.digits.size()))
        return;
    // The first digit lies more than one place below the last one kept, so the number rounds to
    // zero: 0.04 with no decimals has point -1 and keep -1.
    if (keep < 0) {
        decimal.digits.clear();
        return;
    }
    // Looking at one digit is enough because the digits are exact: 5 or more there means at least
    // half.
    bool up = decimal.digits[static_cast<std::size_t>(keep)] >= '5';
    decimal.digits.resize(static_cast<std::size_t>(keep));
    if (up) {
        int at = keep - 1;
        while (at >= 0 && decimal.digits[static_cast<std::size_t>(at)] == '9')
            decimal.digits[static_cast<std::size_t>(at--)] = '0';
        // The carry ran off the front, or nothing was kept. 9.96875 kept to two digits turns "99"
        // into "00", then "100", and point goes from 1 to 2, which is 10.
        if (at < 0) {
            decimal.digits.insert(0, 1, '1');
            ++decimal.point;
        } else {
            ++decimal.digits[static_cast<std::size_t>(at)];
        }
    }
    // Restores the rule against trailing zeros. With no digits left, npos + 1 wraps to 0 and the
    // string stays empty.
    decimal.digits.erase(decimal.digits.find_last_not_of('0') + 1);
}

// Reads zeros on both sides of the stored digits, so callers can walk any range of places.
char digit_at(Decimal const& decimal, int at)
{
    return at >= 0 && at < static_cast<int>(decimal.digits.size()) ? decimal.digits[static_cast<std::size_t>(at)] : '0';
}

std::string fixed_text(Decimal decimal, int fraction)
{
    // Counts kept digits from the first significant one. 0.0625 with three decimals keeps -1 + 3 =
    // 2, giving "63" and then "0.063". Rounding may raise point, so the layout below reads it
    // afterwards.
    round_to(decimal, decimal.point + fraction);
    std::string out;
    if (decimal.digits.empty() || decimal.point <= 0)
        out = "0";
    else
        for (int at = 0; at < decimal.point; ++at)
            out += digit_at(decimal, at);
    if (fraction > 0) {
        out += '.';
        for (int at = 0; at < fraction; ++at)
            out += decimal.digits.empty() ? '0' : digit_at(decimal, decimal.point + at);
    }
    return out;
}

std::string exponential_text(Decimal decimal, int fraction)
{
    // One digit stands before the point. 12345 with two decimals keeps "123" and prints "1.23e+4";
    // the exponent is not padded to two digits as in C.
    round_to(decimal, fraction + 1);
    int exponent = decimal.digits.empty() ? 0 : decimal.point - 1;
    std::string out(1, digit_at(decimal, 0));
    if (fraction > 0) {
        out += '.';
        for (int at = 1; at <= fraction; ++at)
            out += digit_at(decimal, at);
    }
    out += exponent < 0 ? "e-" : "e+";
    out += std::to_string(std::abs(exponent));
    return out;
}

std::string precision_text(Decimal decimal, int significant)
{
    // Rounded before choosing the form, since a carry can change the exponent: 999.5 to three
    // digits becomes 1000, whose exponent 3 is no longer below 3, so it prints "1.00e+3".
    round_to(decimal, significant);
    int exponent = decimal.digits.empty() ? 0 : decimal.point - 1;
    if (exponent < -6 || exponent >= significant)
        return exponential_text(decimal, significant - 1);
    // Trailing zeros are kept: 12.5 to four digits has exponent 1 and gets two decimals, "12.50".
    return fixed_text(decimal, significant - 1 - exponent);
}

std::string out_of_range(double precision, int low, int high, char conversion, std::size_t position)
{
    return "sprintf: precision " + FormatValue::number_text(precision) + " of %" + conversion + " at offset "
        + std::to_string(position) + " is out of range " + std::to_string(low) + " to " + std::to_string(high);
}

// Resolves one directive against the values and renders it. The constructor does all the
// consuming, so write() can be const. It keeps references to the directive and the values, which
// must outlive it.
class DirectiveWriter {
public:
    DirectiveWriter(Directive const& directive, std::size_t position, Values& values)
        : m_directive(directive)
        , m_position(position)
    {
        // Width, precision and value are taken in this order: "%*.*f" reads 8, 2 and 3.14159 as
        // width 8, two decimals and the number.
        double width = values.amount(directive.width);
        m_layout.left = directive.left;
        // A negative width from "*" means left alignment, as in C.
        if (width < 0) {
            width = -width;
            m_layout.left = true;
        }
        // Also catches NaN, from a missing or unreadable width value.
        if (!std::isfinite(width))
            throw FormatError("sprintf: (minimum-)width must be finite", position);
        // Bounds the width before the conversion to an integer, and with it the padding to
        // allocate.
        check_size(width, "width");
        m_layout.width = static_cast<std::size_t>(width);
        m_layout.zero = directive.zero;
        // %e and %f leave here with a precision set, which checked_precision() relies on. %g may
        // stay without one and then prints the shortest form.
        if (directive.precision)
            m_precision = values.amount(*directive.precision);
        else if (std::string_view("eEfF").find(directive.conversion) != std::string_view::npos)
            m_precision = 6;
        else if (directive.conversion == 'd')
            m_precision = 0;
        m_value = directive.index ? &values.at(*directive.index) : &values.next();
    }

    std::string write() const
    {
        switch (m_directive.conversion) {
        case 's': {
            Layout layout = m_layout;
            layout.fill = m_directive.fill;
            return justify(cut(m_value->to_text()), 0, layout);
        }
        case 'c':
            return justify(cut(utf8_character(m_value->to_number())), 0, m_layout);
        case 'd':
        case 'i':
            return signed_integer();
        case 'u':
            return justify(zero_filled(in_base(to_uint32(m_value->to_number()), 10)), 0, m_layout);
        case 'b':
            return based(2, "0b");
        case 'o':
            return based(8, "0");
        case 'x':
            return based(16, "0x");
        case 'X':
            return upper(based(16, "0x"));
        case 'z':
            // Prints the magnitude in its shortest form, without sign, precision or padding.
            return FormatValue::number_text(std::abs(m_value->to_number()));
        case 'v':
            // Writes nothing, although the constructor has already consumed its value.
            return {};
        default:
            break;
        }
        std::string result = floating();
        // Upper-casing covers the whole result, so %E also turns "NaN" into "NAN".
        bool upper_case = m_directive.conversion >= 'A' && m_directive.conversion <= 'Z';
        return upper_case ? upper(result) : result;
    }

private:
    void check_size(double amount, char const* what) const
    {
        if (amount > Formatter::MAX_WIDTH)
            throw FormatError("sprintf: " + std::string(what) + " " + FormatValue::number_text(amount) + " at offset "
                    + std::to_string(m_position) + " is over the limit of "
                    + FormatValue::number_text(Formatter::MAX_WIDTH),
                m_position);
    }

    // A negative precision counts as none, as in C; one that is not a number as 0.
    std::string cut(std::string text) const
    {
        if (!m_precision || *m_precision < 0)
            return text;
        return first_characters(text, std::isnan(*m_precision) ? 0 : *m_precision);
    }

    std::string zero_filled(std::string digits) const
    {
        // Written as a negated comparison so that NaN counts as no precision.
        if (!m_precision || !(*m_precision > 0))
            return digits;
        check_size(*m_precision, "precision");
        auto wanted = static_cast<std::size_t>(*m_precision);
        if (digits.size() < wanted)
            digits.insert(0, wanted - digits.size(), '0');
        return digits;
    }

    std::string sign_for(bool negative) const
    {
        if (negative)
            return "-";
        return m_directive.sign ? std::string(1, m_directive.sign) : std::string();
    }

    std::string signed_integer() const
    {
        // Held in 64 bits because -2147483648 has no positive counterpart in 32.
        std::int64_t number = to_int32(m_value->to_number());
        std::string sign = sign_for(number < 0);
        return justify(sign + zero_filled(std::to_string(number < 0 ? -number : number)), sign.size(), m_layout);
    }

    std::string based(int base, std::string_view alternative_prefix) const
    {
        std::uint32_t number = to_uint32(m_value->to_number());
        // Zero gets no prefix, as in C for %x: "%#x" gives "0xff" for 255 but "0" for 0.
        std::string prefix = m_directive.alternative && number != 0 ? std::string(alternative_prefix) : std::string();
        return justify(prefix + zero_filled(in_base(number, base)), prefix.size(), m_layout);
    }

    int checked_precision(int low, int high) const
    {
        // Requires m_precision to be set. A fraction is dropped, so 2.9 counts as 2.
        double precision = std::isnan(*m_precision) ? 0 : std::trunc(*m_precision);
        if (!(precision >= low && precision <= high))
            throw FormatError(out_of_range(*m_precision, low, high, m_directive.conversion, m_position), m_position);
        return static_cast<int>(precision);
    }

    std::string floating() const
    {
        // Setting bit 0x20 lower-cases an ASCII letter, so "E" and "e" share a branch.
        char kind = static_cast<char>(m_directive.conversion | 0x20);
        std::optional<int> precision;
        if (kind == 'g') {
            if (m_precision)
                precision = checked_precision(1, 21);
        } else {
            precision = checked_precision(0, 20);
        }
        double number = m_value->to_number();
        // Taken from the number before rounding, so -0.001 with two decimals prints "-0.00". NaN
        // and negative zero do not compare below zero and get no minus.
        std::string sign = sign_for(number < 0);
        double magnitude = std::abs(number);
        std::string body;
        // NaN and infinity have no decimal digits, so they must not reach exact_decimal().
        if (!std::isfinite(magnitude) || !precision)
            body = FormatValue::number_text(magnitude);
        else if (kind == 'e')
            body = exponential_text(exact_decimal(magnitude), *precision);
        else if (kind == 'f')
            body = fixed_text(exact_decimal(magnitude), *precision);
        else
            body = precision_text(exact_decimal(magnitude), *precision);
        return justify(sign + body, sign.size(), m_layout);
    }

    Directive const& m_directive;
    std::size_t m_position;
    Layout m_layout;
    std::optional<double> m_precision;
    FormatValue const* m_value;
};

}

std::string Formatter::format(std::string_view format, std::span<FormatValue const> values)
{
    // One cursor for the whole call, so plain directives go on where the last one stopped.
    Values source(values);
    std::string out;
    out.reserve(format.size() + 16);
    std::size_t at = 0;
    while (at < format.size()) {
        std::size_t percent = format.find('%', at);
        if (percent == std::string_view::npos) {
            out += format.substr(at);
            break;
        }
        out += format.substr(at, percent - at);
        auto rest = format.substr(percent);
        // Tested before parsing, because "%" is not a conversion letter.
        if (rest.starts_with("%%")) {
            out += '%';
            at = percent + 2;
            continue;
        }
        auto directive = parse_directive(rest);
        if (!directive) {
            // Emits the "%" alone and rescans what follows, which may hold a real directive:
            // "%5%d" with 7 gives "%57".
            out += '%';
            at = percent + 1;
            continue;
        }
        // The byte offset of the "%" goes along for error messages.
        out += DirectiveWriter(*directive, percent, source).write();
        at = percent + directive->length;
    }
    return out;
}

}
