#pragma once

#include "platform/geometry/Matrix.h"
#include "platform/vector/Color.h"

#include <optional>
#include <string>
#include <string_view>

namespace vx {

// Readers for the value syntaxes of SVG attributes. Each gives nothing for text it cannot
// read completely, so a bad value is noticed instead of half used.
class SvgValues {
public:
    // Reads one number at `at`, moving past it; SVG's grammar: "-1.5e3", ".5", "+2".
    static std::optional<double> read_number(std::string_view text, std::size_t& at);
    static void skip_separators(std::string_view text, std::size_t& at);
    static std::optional<double> number(std::string_view text);

    // A length in user units: a number with no unit or px, pt, pc, mm, cm, in; a percentage
    // is of `hundred_percent`.
    static std::optional<double> length(std::string_view text, double hundred_percent);
    // A number or a percentage, for stop offsets and gradient coordinates in box units.
    static std::optional<double> fraction(std::string_view text);

    // "#rgb", "#rgba", "#rrggbb", "#rrggbbaa", "rgb()", "rgba()", "hsl()", "hsla()", the CSS
    // colour names and "transparent". "currentColor" and "none" are the caller's.
    static std::optional<Color> color(std::string_view text);

    // A transform list: matrix, translate, scale, rotate, skewX, skewY.
    static std::optional<Matrix> transform(std::string_view text);

    static std::string_view trim(std::string_view text);

    // "#id": the id.
    static std::optional<std::string> local_reference(std::string_view text);
    // "url(#id)" with anything after it: the id, and `rest` set to what follows.
    static std::optional<std::string> url_reference(std::string_view text, std::string_view& rest);
};

}
