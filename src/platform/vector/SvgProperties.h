#pragma once

#include "platform/geometry/Matrix.h"
#include "platform/vector/Color.h"
#include "platform/vector/Shape.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

// The presentation properties of the SVG subset (fill, stroke, opacity, transform, ...): those an
// element's children inherit, those that are the element's alone, and the table that reads one
// property, whether it comes from an attribute or from inline style.
class SvgProperties {
public:
    struct PaintSpec {
        enum class Kind { None, Color, Current, Url };
        Kind kind { Kind::None };
        Color color;
        std::string url;
        Kind fallback { Kind::None };
        Color fallback_color;

        // "none", "currentColor", a colour, or "url(#id)" with one of the others as fallback.
        static std::optional<PaintSpec> parse(std::string_view value);
    };

    struct Inherited {
        PaintSpec fill { PaintSpec::Kind::Color, Color {}, {}, PaintSpec::Kind::None, Color {} };
        PaintSpec stroke;
        double fill_opacity { 1 };
        double stroke_opacity { 1 };
        double stroke_width { 1 };
        double miter_limit { 4 };
        double dash_offset { 0 };
        std::vector<double> dashes;
        Shape::FillRule fill_rule { Shape::FillRule::NonZero };
        Shape::FillRule clip_rule { Shape::FillRule::NonZero };
        Shape::Join join { Shape::Join::Miter };
        Shape::Cap cap { Shape::Cap::Butt };
        Color color;
        bool visible { true };
    };

    struct Own {
        Matrix transform;
        double opacity { 1 };
        bool displayed { true };
        std::string clip;
    };

    enum class Outcome {
        // Read, or a property known to change nothing this subset draws.
        APPLIED,
        // A property of the subset whose value cannot be read; nothing changed.
        UNREADABLE,
        UNSUPPORTED,
    };

    // `value` is trimmed, without "!important", and not "inherit". `diagonal` is 100% for the
    // lengths along no axis (stroke widths, dash offsets).
    static Outcome apply(
        std::string_view name, std::string_view value, double diagonal, Inherited& inherited, Own& own);
};

}
