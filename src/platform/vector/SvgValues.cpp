/*
 * Parses SVG attribute text into numbers, lengths, colours, matrices and reference ids. The
 * parsers for transform lists and colour arguments walk the text with a cursor that
 * skip_separators and read_number move forward, while number and length trim first and account for
 * whatever follows the number. Colours are told apart by a leading '#', then by a parenthesis, and
 * otherwise looked up in a sorted table. Failure is an empty optional that callers pass on, and no
 * state is kept between calls.
 */
#include "platform/vector/SvgValues.h"

#include "platform/codec/Hex.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

namespace vx {

namespace {

// Compares against fixed characters instead of calling the C library, so the result does not
// depend on the locale.
bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// The colour is packed as 0xRRGGBB without alpha; from_rgb unpacks it as opaque.
struct NamedColor {
    std::string_view name;
    std::uint32_t rgb;
};

// The CSS colour keywords, sorted by name for a binary search.
constexpr std::array<NamedColor, 148> NAMED_COLORS { {
    { "aliceblue", 0xf0f8ff },
    { "antiquewhite", 0xfaebd7 },
    { "aqua", 0x00ffff },
    { "aquamarine", 0x7fffd4 },
    { "azure", 0xf0ffff },
    { "beige", 0xf5f5dc },
    { "bisque", 0xffe4c4 },
    { "black", 0x000000 },
    { "blanchedalmond", 0xffebcd },
    { "blue", 0x0000ff },
    { "blueviolet", 0x8a2be2 },
    { "brown", 0xa52a2a },
    { "burlywood", 0xdeb887 },
    { "cadetblue", 0x5f9ea0 },
    { "chartreuse", 0x7fff00 },
    { "chocolate", 0xd2691e },
    { "coral", 0xff7f50 },
    { "cornflowerblue", 0x6495ed },
    { "cornsilk", 0xfff8dc },
    { "crimson", 0xdc143c },
    { "cyan", 0x00ffff },
    { "darkblue", 0x00008b },
    { "darkcyan", 0x008b8b },
    { "darkgoldenrod", 0xb8860b },
    { "darkgray", 0xa9a9a9 },
    { "darkgreen", 0x006400 },
    { "darkgrey", 0xa9a9a9 },
    { "darkkhaki", 0xbdb76b },
    { "darkmagenta", 0x8b008b },
    { "darkolivegreen", 0x556b2f },
    { "darkorange", 0xff8c00 },
    { "darkorchid", 0x9932cc },
    { "darkred", 0x8b0000 },
    { "darksalmon", 0xe9967a },
    { "darkseagreen", 0x8fbc8f },
    { "darkslateblue", 0x483d8b },
    { "darkslategray", 0x2f4f4f },
    { "darkslategrey", 0x2f4f4f },
    { "darkturquoise", 0x00ced1 },
    { "darkviolet", 0x9400d3 },
    { "deeppink", 0xff1493 },
    { "deepskyblue", 0x00bfff },
    { "dimgray", 0x696969 },
    { "dimgrey", 0x696969 },
    { "dodgerblue", 0x1e90ff },
    { "firebrick", 0xb22222 },
    { "floralwhite", 0xfffaf0 },
    { "forestgreen", 0x228b22 },
    { "fuchsia", 0xff00ff },
    { "gainsboro", 0xdcdcdc },
    { "ghostwhite", 0xf8f8ff },
    { "gold", 0xffd700 },
    { "goldenrod", 0xdaa520 },
    { "gray", 0x808080 },
    { "green", 0x008000 },
    { "greenyellow", 0xadff2f },
    { "grey", 0x808080 },
    { "honeydew", 0xf0fff0 },
    { "hotpink", 0xff69b4 },
    { "indianred", 0xcd5c5c },
    { "indigo", 0x4b0082 },
    { "ivory", 0xfffff0 },
    { "khaki", 0xf0e68c },
    { "lavender", 0xe6e6fa },
    { "lavenderblush", 0xfff0f5 },
    { "lawngreen", 0x7cfc00 },
    { "lemonchiffon", 0xfffacd },
    { "lightblue", 0xadd8e6 },
    { "lightcoral", 0xf08080 },
    { "lightcyan", 0xe0ffff },
    { "lightgoldenrodyellow", 0xfafad2 },
    { "lightgray", 0xd3d3d3 },
    { "lightgreen", 0x90ee90 },
    { "lightgrey", 0xd3d3d3 },
    { "lightpink", 0xffb6c1 },
    { "lightsalmon", 0xffa07a },
    { "lightseagreen", 0x20b2aa },
    { "lightskyblue", 0x87cefa },
    { "lightslategray", 0x778899 },
    { "lightslategrey", 0x778899 },
    { "lightsteelblue", 0xb0c4de },
    { "lightyellow", 0xffffe0 },
    { "lime", 0x00ff00 },
    { "limegreen", 0x32cd32 },
    { "linen", 0xfaf0e6 },
    { "magenta", 0xff00ff },
    { "maroon", 0x800000 },
    { "mediumaquamarine", 0x66cdaa },
    { "mediumblue", 0x0000cd },
    { "mediumorchid", 0xba55d3 },
    { "mediumpurple", 0x9370db },
    { "mediumseagreen", 0x3cb371 },
    { "mediumslateblue", 0x7b68ee },
    { "mediumspringgreen", 0x00fa9a },
    { "mediumturquoise", 0x48d1cc },
    { "mediumvioletred", 0xc71585 },
    { "midnightblue", 0x191970 },
    { "mintcream", 0xf5fffa },
    { "mistyrose", 0xffe4e1 },
    { "moccasin", 0xffe4b5 },
    { "navajowhite", 0xffdead },
    { "navy", 0x000080 },
    { "oldlace", 0xfdf5e6 },
    { "olive", 0x808000 },
    { "olivedrab", 0x6b8e23 },
    { "orange", 0xffa500 },
    { "orangered", 0xff4500 },
    { "orchid", 0xda70d6 },
    { "palegoldenrod", 0xeee8aa },
    { "palegreen", 0x98fb98 },
    { "paleturquoise", 0xafeeee },
    { "palevioletred", 0xdb7093 },
    { "papayawhip", 0xffefd5 },
    { "peachpuff", 0xffdab9 },
    { "peru", 0xcd853f },
    { "pink", 0xffc0cb },
    { "plum", 0xdda0dd },
    { "powderblue", 0xb0e0e6 },
    { "purple", 0x800080 },
    { "rebeccapurple", 0x663399 },
    { "red", 0xff0000 },
    { "rosybrown", 0xbc8f8f },
    { "royalblue", 0x4169e1 },
    { "saddlebrown", 0x8b4513 },
    { "salmon", 0xfa8072 },
    { "sandybrown", 0xf4a460 },
    { "seagreen", 0x2e8b57 },
    { "seashell", 0xfff5ee },
    { "sienna", 0xa0522d },
    { "silver", 0xc0c0c0 },
    { "skyblue", 0x87ceeb },
    { "slateblue", 0x6a5acd },
    { "slategray", 0x708090 },
    { "slategrey", 0x708090 },
    { "snow", 0xfffafa },
    { "springgreen", 0x00ff7f },
    { "steelblue", 0x4682b4 },
    { "tan", 0xd2b48c },
    { "teal", 0x008080 },
    { "thistle", 0xd8bfd8 },
    { "tomato", 0xff6347 },
    { "turquoise", 0x40e0d0 },
    { "violet", 0xee82ee },
    { "wheat", 0xf5deb3 },
    { "white", 0xffffff },
    { "whitesmoke", 0xf5f5f5 },
    { "yellow", 0xffff00 },
    { "yellowgreen", 0x9acd32 },
} };

// Each channel is masked to eight bits, so bits above the low 24 are ignored. Alpha is passed
// separately, already between 0 and 1.
Color from_rgb(std::uint32_t rgb, double alpha = 1)
{
    return { ((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, alpha };
}

// Changes ASCII letters only; the bytes of multi-byte characters stay as they are.
std::string lower(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
        [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return out;
}

// Reads the digits, without the '#', into one integer and lets their number decide the layout.
// More than eight digits wrap the unsigned value harmlessly, because the switch then rejects the
// length; an empty text is rejected there too.
std::optional<Color> hex_color(std::string_view digits)
{
    std::uint32_t value = 0;
    for (char c : digits) {
        int d = Hex::digit_value(c);
        if (d < 0)
            return std::nullopt;
        value = value * 16 + static_cast<std::uint32_t>(d);
    }
    // Multiplying by 17 doubles a hex digit: 0xa becomes 170, which is 0xaa, and 0xf becomes 255.
    auto twice = [](std::uint32_t nibble) { return nibble * 17; };
    switch (digits.size()) {
    case 3:
        // For "f80" the value is 0xf80; its digits widen to 0xff, 0x88 and 0x00, giving 0xff8800.
        return from_rgb((twice(value >> 8) << 16) | (twice((value >> 4) & 15) << 8) | twice(value & 15));
    case 4:
        return from_rgb((twice(value >> 12) << 16) | (twice((value >> 8) & 15) << 8) | twice((value >> 4) & 15),
            twice(value & 15) / 255.0);
    case 6:
        return from_rgb(value);
    case 8:
        // The last two digits are alpha, so the shift leaves the plain 0xRRGGBB value.
        return from_rgb(value >> 8, (value & 0xff) / 255.0);
    default:
        return std::nullopt;
    }
}

// The value stays as written, 50 for "50%", because what a percentage is a part of depends on the
// argument's position.
struct Argument {
    double value;
    bool percent;
};

// The arguments of "name(a, b, c)" or "name(a b c / d)"; the slash is kept as a marker.
std::optional<std::vector<Argument>> function_arguments(std::string_view body, bool& slash)
{
    std::vector<Argument> out;
    slash = false;
    std::size_t at = 0;
    for (;;) {
        SvgValues::skip_separators(body, at);
        if (at >= body.size())
            return out;
        if (body[at] == '/') {
            // A slash is accepted once and directly after the third value, where alpha follows.
            if (slash || out.size() != 3)
                return std::nullopt;
            slash = true;
            ++at;
            continue;
        }
        auto number = SvgValues::read_number(body, at);
        if (!number)
            return std::nullopt;
        // The percent sign is remembered for the later scaling, while a "deg" suffix is skipped
        // and leaves the bare number. color lowers the text beforehand, so "DEG" matches as well.
        bool percent = at < body.size() && body[at] == '%';
        if (percent)
            ++at;
        else if (at < body.size() && body.substr(at, 3) == "deg")
            at += 3;
        out.push_back({ *number, percent });
    }
}

// Plain numbers run from 0 to 255 and percentages from 0 to 100: both 127.5 and "50%" give 0.5.
// Values outside are clamped, so 300 gives 1.
double channel(Argument const& arg)
{
    double v = arg.percent ? arg.value * 255 / 100 : arg.value;
    return std::clamp(v, 0.0, 255.0) / 255;
}

double alpha_of(Argument const& arg)
{
    return std::clamp(arg.percent ? arg.value / 100 : arg.value, 0.0, 1.0);
}

// Builds a colour from a lowered function name and the text between its parentheses. Three
// arguments mean opaque and a fourth is alpha; the names with and without the "a" are treated
// alike.
std::optional<Color> functional_color(std::string const& name, std::string_view body)
{
    bool slash = false;
    auto args = function_arguments(body, slash);
    if (!args || args->size() < 3 || args->size() > 4)
        return std::nullopt;
    double alpha = args->size() == 4 ? alpha_of((*args)[3]) : 1;
    if (name == "rgb" || name == "rgba")
        return Color { channel((*args)[0]), channel((*args)[1]), channel((*args)[2]), alpha };
    if (name != "hsl" && name != "hsla")
        return std::nullopt;
    // Saturation and lightness must be percentages; a bare number rejects the colour.
    if (!(*args)[1].percent || !(*args)[2].percent)
        return std::nullopt;
    // fmod keeps the sign of its input, so a negative hue needs one more turn: -30 becomes 330.
    double hue = std::fmod((*args)[0].value, 360.0);
    if (hue < 0)
        hue += 360;
    double saturation = std::clamp((*args)[1].value / 100, 0.0, 1.0);
    double lightness = std::clamp((*args)[2].value / 100, 0.0, 1.0);
    // Computes one channel from hue, saturation and lightness; the offsets 0, 8 and 4 select red,
    // green and blue. For hue 120, saturation 1 and lightness 0.5, a is 0.5 and k is 4, 0 and 8,
    // which gives 0, 1 and 0: pure green.
    auto f = [&](double n) {
        double k = std::fmod(n + hue / 30, 12.0);
        double a = saturation * std::min(lightness, 1 - lightness);
        return lightness - a * std::max(-1.0, std::min({ k - 3, 9 - k, 1.0 }));
    };
    return Color { f(0), f(8), f(4), alpha };
}

}

// Returns a view into the caller's text, not a copy, so that text must outlive the result.
std::string_view SvgValues::trim(std::string_view text)
{
    while (!text.empty() && is_space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && is_space(text.back()))
        text.remove_suffix(1);
    return text;
}

// Passes at most one comma with space around it. In "1,,2" the cursor stops at the second comma,
// where read_number then fails, so a doubled comma is an error and not an empty value.
void SvgValues::skip_separators(std::string_view text, std::size_t& at)
{
    while (at < text.size() && is_space(text[at]))
        ++at;
    if (at < text.size() && text[at] == ',')
        ++at;
    while (at < text.size() && is_space(text[at]))
        ++at;
}

std::optional<double> SvgValues::read_number(std::string_view text, std::size_t& at)
{
    std::size_t start = at;
    std::size_t i = at;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    std::size_t digits_start = i;
    while (i < text.size() && is_digit(text[i]))
        ++i;
    bool whole = i > digits_start;
    bool fraction = false;
    if (i < text.size() && text[i] == '.') {
        std::size_t dot = ++i;
        while (i < text.size() && is_digit(text[i]))
            ++i;
        fraction = i > dot;
    }
    // Digits are needed on at least one side of the dot: "5." and ".5" pass, while "." and a lone
    // sign do not.
    if (!whole && !fraction)
        return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t e = i + 1;
        if (e < text.size() && (text[e] == '+' || text[e] == '-'))
            ++e;
        std::size_t exp_digits = e;
        while (e < text.size() && is_digit(text[e]))
            ++e;
        // "1em" or "2ex" is a unit, not an exponent.
        if (e > exp_digits)
            i = e;
    }
    // from_chars accepts a leading minus but not a plus, so the plus is stepped over. Reading
    // text[start] is in range because a digit was found at or after it.
    std::size_t parse_from = text[start] == '+' ? start + 1 : start;
    double value = 0;
    auto [end, error] = std::from_chars(text.data() + parse_from, text.data() + i, value);
    // Rejects values a double cannot hold, such as "1e999", and makes sure the conversion ended
    // where the scan did.
    if (error != std::errc() || end != text.data() + i || !std::isfinite(value))
        return std::nullopt;
    at = i;
    return value;
}

// Leftover text is an error, so "12px" gives nothing here although length reads it.
std::optional<double> SvgValues::number(std::string_view text)
{
    text = trim(text);
    std::size_t at = 0;
    auto value = read_number(text, at);
    if (!value || at != text.size())
        return std::nullopt;
    return value;
}

std::optional<double> SvgValues::length(std::string_view text, double hundred_percent)
{
    text = trim(text);
    std::size_t at = 0;
    auto value = read_number(text, at);
    if (!value)
        return std::nullopt;
    // The unit must touch the number and match in case: "5 px" and "5PX" are both rejected.
    std::string_view unit = text.substr(at);
    struct Unit {
        std::string_view name;
        double factor;
    };
    // Factors assume 96 user units to the inch: "12pt" is 12 * 96 / 72 = 16.
    static constexpr Unit UNITS[] = { { "", 1 }, { "px", 1 }, { "pt", 96.0 / 72 }, { "pc", 16 }, { "mm", 96 / 25.4 },
        { "cm", 96 / 2.54 }, { "in", 96 } };
    // With hundred_percent at 200, "25%" gives 50.
    if (unit == "%")
        return *value * hundred_percent / 100;
    for (auto const& u : UNITS) {
        if (unit == u.name)
            return *value * u.factor;
    }
    return std::nullopt;
}

// With 1 as the whole, "25%" and "0.25" both give 0.25. The result is not clamped, so a caller
// that needs 0 to 1 must limit it.
std::optional<double> SvgValues::fraction(std::string_view text)
{
    return length(text, 1);
}

std::optional<Color> SvgValues::color(std::string_view text)
{
    text = trim(text);
    if (text.empty())
        return std::nullopt;
    if (text.front() == '#')
        return hex_color(text.substr(1));
    std::string name = lower(text);
    std::size_t open = name.find('(');
    if (open != std::string::npos) {
        // The closing parenthesis must be the last character, which also keeps the length below
        // from going under zero. For "rgb(1,2,3)", size 10 and open 3 leave five characters,
        // "1,2,3".
        if (name.back() != ')')
            return std::nullopt;
        return functional_color(std::string(trim(std::string_view(name).substr(0, open))),
            std::string_view(name).substr(open + 1, name.size() - open - 2));
    }
    if (name == "transparent")
        return Color { 0, 0, 0, 0 };
    // The search gives the first entry not less than the name, which may be a different colour,
    // hence the equality test after it. An entry added to the table out of order could be missed.
    auto found = std::lower_bound(NAMED_COLORS.begin(), NAMED_COLORS.end(), name,
        [](NamedColor const& entry, std::string const& key) { return entry.name < key; });
    if (found == NAMED_COLORS.end() || found->name != name)
        return std::nullopt;
    return from_rgb(found->rgb);
}

// Reads the functions from left to right and multiplies each into the result. One bad function
// rejects the whole list, while blank text gives a default Matrix.
std::optional<Matrix> SvgValues::transform(std::string_view text)
{
    Matrix result;
    std::size_t at = 0;
    for (;;) {
        skip_separators(text, at);
        if (at >= text.size())
            return result;
        std::size_t name_start = at;
        while (at < text.size() && ((text[at] >= 'a' && text[at] <= 'z') || (text[at] >= 'A' && text[at] <= 'Z')))
            ++at;
        std::string_view name = text.substr(name_start, at - name_start);
        while (at < text.size() && is_space(text[at]))
            ++at;
        if (at >= text.size() || text[at] != '(')
            return std::nullopt;
        ++at;
        double args[6];
        int count = 0;
        for (;;) {
            skip_separators(text, at);
            if (at < text.size() && text[at] == ')') {
                ++at;
                break;
            }
            // Checked before the store, so a seventh argument can never be written past the array.
            if (count == 6)
                return std::nullopt;
            // A missing closing parenthesis ends here as well, since read_number finds no digit at
            // the end of the text.
            auto value = read_number(text, at);
            if (!value)
                return std::nullopt;
            args[count++] = *value;
        }
        double const to_radians = std::numbers::pi / 180;
        Matrix step;
        // Name and argument count must both fit. A single argument means no vertical shift for
        // translate and the same factor on both axes for scale. Rotating about a point moves that
        // point to the origin, turns, and moves back.
        if (name == "matrix" && count == 6)
            step = { args[0], args[1], args[2], args[3], args[4], args[5] };
        else if (name == "translate" && (count == 1 || count == 2))
            step = Matrix::translation(args[0], count == 2 ? args[1] : 0);
        else if (name == "scale" && (count == 1 || count == 2))
            step = Matrix::scaling(args[0], count == 2 ? args[1] : args[0]);
        else if (name == "rotate" && count == 1)
            step = Matrix::rotation(args[0] * to_radians);
        else if (name == "rotate" && count == 3)
            step = Matrix::translation(args[1], args[2]) * Matrix::rotation(args[0] * to_radians)
                * Matrix::translation(-args[1], -args[2]);
        else if (name == "skewX" && count == 1)
            step = { 1, 0, std::tan(args[0] * to_radians), 1, 0, 0 };
        else if (name == "skewY" && count == 1)
            step = { 1, std::tan(args[0] * to_radians), 0, 1, 0, 0 };
        else
            return std::nullopt;
        // The order matters because matrix products do not commute. With the rightmost factor
        // acting first, as in the rotation about a point, "translate(10) scale(2)" takes x = 3 to
        // 6 and then to 16.
        result = result * step;
    }
}

std::optional<std::string> SvgValues::local_reference(std::string_view text)
{
    text = trim(text);
    // A lone '#' has no id and is rejected.
    if (text.size() < 2 || text.front() != '#')
        return std::nullopt;
    return std::string(text.substr(1));
}

// For "url('#a') red" this returns "a" and sets rest to "red". rest is a view into the caller's
// text; it is set even when the part inside is not a local reference, but left untouched when
// "url(" or the closing parenthesis is absent.
std::optional<std::string> SvgValues::url_reference(std::string_view text, std::string_view& rest)
{
    text = trim(text);
    if (!text.starts_with("url("))
        return std::nullopt;
    auto close = text.find(')');
    if (close == std::string_view::npos)
        return std::nullopt;
    std::string_view inside = trim(text.substr(4, close - 4));
    // The size test keeps a single quote character from counting as both the opening and the
    // closing one.
    if (inside.size() >= 2 && (inside.front() == '"' || inside.front() == '\'') && inside.back() == inside.front())
        inside = inside.substr(1, inside.size() - 2);
    rest = trim(text.substr(close + 1));
    return local_reference(inside);
}

}
