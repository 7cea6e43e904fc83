/*
 * Turns a property's name and text value into settings on an element's Inherited or Own
 * properties. SvgProperties::apply looks the name up in a table of small readers, which parse the
 * value through SvgValues and write to one of the two structures. A reader that fails leaves the
 * earlier setting in place, and apply reports the value as unreadable. Names outside the table are
 * checked against lists of properties with no effect on the drawing, which separates those that
 * can be passed over from those reported as unsupported.
 */
#include "platform/vector/SvgProperties.h"

#include "platform/vector/SvgValues.h"

#include <algorithm>
#include <initializer_list>
#include <set>
#include <unordered_map>
#include <utility>

namespace vx {

namespace {

using Inherited = SvgProperties::Inherited;
using Own = SvgProperties::Own;
using PaintSpec = SvgProperties::PaintSpec;

// Reads one property's value into the properties; false, changing nothing, for a value it cannot read.
using Reader = bool (*)(std::string_view value, double diagonal, Inherited& inherited, Own& own);

// Parses into a temporary first, so a bad value leaves the paint already in target.
bool read_paint(std::string_view value, PaintSpec& target)
{
    auto spec = PaintSpec::parse(value);
    if (!spec)
        return false;
    target = *spec;
    return true;
}

bool read_opacity(std::string_view value, double& target)
{
    auto number = SvgValues::fraction(value);
    if (!number)
        return false;
    // Out-of-range numbers are accepted and pulled to the nearest end, so 1.5 is stored as 1 and
    // -0.2 as 0.
    target = std::clamp(*number, 0.0, 1.0);
    return true;
}

// Matching is exact, including case and surrounding spaces. T is deduced from target alone, since
// the nested braces the callers pass cannot supply it.
template<typename T>
bool read_keyword(std::string_view value, std::initializer_list<std::pair<std::string_view, T>> words, T& target)
{
    for (auto const& [word, meaning] : words) {
        if (value == word) {
            target = meaning;
            return true;
        }
    }
    return false;
}

bool read_rule(std::string_view value, Shape::FillRule& target)
{
    return read_keyword(
        value, { { "nonzero", Shape::FillRule::NonZero }, { "evenodd", Shape::FillRule::EvenOdd } }, target);
}

// Zero passes even where negatives are refused. The diagonal is only handed on to
// SvgValues::length, together with the text.
bool read_length(std::string_view value, double diagonal, bool negative_allowed, double& target)
{
    auto length = SvgValues::length(value, diagonal);
    if (!length || (!negative_allowed && *length < 0))
        return false;
    target = *length;
    return true;
}

bool read_dashes(std::string_view value, std::vector<double>& target)
{
    // Collected locally and moved into target at the end, so a bad entry halfway through the list
    // cannot leave a partial pattern behind. For "none" the loop is skipped and the empty list
    // replaces any earlier dashes.
    std::vector<double> dashes;
    if (value != "none") {
        std::size_t at = 0;
        double sum = 0;
        for (;;) {
            SvgValues::skip_separators(value, at);
            if (at >= value.size())
                break;
            auto dash = SvgValues::read_number(value, at);
            if (!dash || *dash < 0)
                return false;
            // Only px is stepped over, so "4px 2px" gives 4 and 2. Any other unit is left in place
            // for the next round, which has to read a number there.
            if (value.substr(at).starts_with("px"))
                at += 2;
            dashes.push_back(*dash);
            sum += *dash;
        }
        // An odd list repeats to make it even; an all-zero list means a solid line.
        if (dashes.size() % 2 == 1)
            dashes.insert(dashes.end(), dashes.begin(), dashes.end());
        // Negative entries were refused above, so the sum is zero only when no dash has any
        // length. Without this, "0 0" would be kept as a pattern that never advances.
        if (sum == 0)
            dashes.clear();
    }
    target = std::move(dashes);
    return true;
}

bool read_clip(std::string_view value, std::string& target)
{
    if (value == "none") {
        target.clear();
        return true;
    }
    std::string_view rest;
    auto id = SvgValues::url_reference(value, rest);
    // Unlike a paint, a clip reference has no fallback, so text after the reference makes the
    // whole value unreadable.
    if (!id || !rest.empty())
        return false;
    target = *id;
    return true;
}

// Built on the first call and shared afterwards. The keys are views of string literals, which live
// as long as the program, and the lambdas capture nothing, so they convert to plain Reader
// pointers.
std::unordered_map<std::string_view, Reader> const& readers()
{
    static std::unordered_map<std::string_view, Reader> const READERS {
        { "fill", [](std::string_view v, double, Inherited& s, Own&) { return read_paint(v, s.fill); } },
        { "stroke", [](std::string_view v, double, Inherited& s, Own&) { return read_paint(v, s.stroke); } },
        { "fill-opacity",
            [](std::string_view v, double, Inherited& s, Own&) { return read_opacity(v, s.fill_opacity); } },
        { "stroke-opacity",
            [](std::string_view v, double, Inherited& s, Own&) { return read_opacity(v, s.stroke_opacity); } },
        { "opacity", [](std::string_view v, double, Inherited&, Own& o) { return read_opacity(v, o.opacity); } },
        { "fill-rule", [](std::string_view v, double, Inherited& s, Own&) { return read_rule(v, s.fill_rule); } },
        { "clip-rule", [](std::string_view v, double, Inherited& s, Own&) { return read_rule(v, s.clip_rule); } },
        { "stroke-width",
            [](std::string_view v, double diagonal, Inherited& s, Own&) {
                return read_length(v, diagonal, false, s.stroke_width);
            } },
        { "stroke-miterlimit",
            [](std::string_view v, double, Inherited& s, Own&) {
                auto limit = SvgValues::number(v);
                // The limit is a ratio of miter length to stroke width, which cannot be below 1;
                // exactly 1 is accepted.
                if (!limit || *limit < 1)
                    return false;
                s.miter_limit = *limit;
                return true;
            } },
        { "stroke-linejoin",
            [](std::string_view v, double, Inherited& s, Own&) {
                // The keywords miter-clip and arcs are drawn as ordinary miters instead of being
                // reported as unreadable.
                return read_keyword(v,
                    { { "miter", Shape::Join::Miter }, { "miter-clip", Shape::Join::Miter },
                        { "arcs", Shape::Join::Miter }, { "round", Shape::Join::Round },
                        { "bevel", Shape::Join::Bevel } },
                    s.join);
            } },
        { "stroke-linecap",
            [](std::string_view v, double, Inherited& s, Own&) {
                return read_keyword(v,
                    { { "butt", Shape::Cap::Butt }, { "round", Shape::Cap::Round }, { "square", Shape::Cap::Square } },
                    s.cap);
            } },
        { "stroke-dasharray", [](std::string_view v, double, Inherited& s, Own&) { return read_dashes(v, s.dashes); } },
        { "stroke-dashoffset",
            [](std::string_view v, double diagonal, Inherited& s, Own&) {
                return read_length(v, diagonal, true, s.dash_offset);
            } },
        { "color",
            [](std::string_view v, double, Inherited& s, Own&) {
                auto parsed = SvgValues::color(v);
                if (!parsed)
                    return false;
                s.color = *parsed;
                return true;
            } },
        { "display",
            [](std::string_view v, double, Inherited&, Own& o) {
                // Any value but "none" counts as displayed, so this reader never fails. The result
                // goes to Own, while visibility below goes to Inherited.
                o.displayed = v != "none";
                return true;
            } },
        { "visibility",
            [](std::string_view v, double, Inherited& s, Own&) {
                return read_keyword(v, { { "visible", true }, { "hidden", false }, { "collapse", false } }, s.visible);
            } },
        { "transform",
            [](std::string_view v, double, Inherited&, Own& o) {
                auto parsed = SvgValues::transform(v);
                if (!parsed)
                    return false;
                // Replaces the transform instead of multiplying into it, so when the property is
                // applied twice to the same Own the later value stands.
                o.transform = *parsed;
                return true;
            } },
        { "clip-path", [](std::string_view v, double, Inherited&, Own& o) { return read_clip(v, o.clip); } },
    };
    return READERS;
}

// Properties that change nothing in what this subset draws.
bool is_harmless(std::string_view property, std::string_view value)
{
    static std::set<std::string_view> const ALWAYS { "font", "font-family", "font-size", "font-weight", "font-style",
        "font-variant", "font-stretch", "font-variation-settings", "font-feature-settings", "letter-spacing",
        "word-spacing", "text-anchor", "text-align", "line-height", "writing-mode", "direction", "dominant-baseline",
        "alignment-baseline", "baseline-shift", "text-decoration", "text-rendering", "color-interpolation",
        "color-interpolation-filters", "color-rendering", "image-rendering", "enable-background", "overflow",
        "solid-color", "solid-opacity", "stop-color", "stop-opacity", "class", "lang", "tabindex", "focusable" };
    static std::set<std::string_view> const WHEN_NONE { "filter", "mask", "marker", "marker-start", "marker-mid",
        "marker-end", "vector-effect", "clip" };
    if (ALWAYS.contains(property) || property.starts_with("-inkscape-"))
        return true;
    // These matter only when they are switched on: "filter" with "none" is passed over, but with a
    // url it is reported as unsupported.
    if (WHEN_NONE.contains(property))
        return value == "none" || value == "auto";
    if (property == "paint-order" || property == "mix-blend-mode")
        return value == "normal";
    return false;
}

}

std::optional<PaintSpec> PaintSpec::parse(std::string_view value)
{
    value = SvgValues::trim(value);
    PaintSpec spec;
    // Writes through references so that the same code can fill either the main paint or the
    // fallback behind a url.
    auto simple = [](std::string_view text, Kind& kind, Color& color) {
        if (text == "none") {
            kind = Kind::None;
            return true;
        }
        if (text == "currentColor" || text == "currentcolor") {
            // Only the fact that the current colour is wanted is recorded; no colour is looked up
            // here, so parsing does not depend on whether "color" has been applied yet.
            kind = Kind::Current;
            return true;
        }
        auto parsed = SvgValues::color(text);
        if (!parsed)
            return false;
        kind = Kind::Color;
        color = *parsed;
        return true;
    };
    std::string_view rest;
    if (auto id = SvgValues::url_reference(value, rest)) {
        spec.kind = Kind::Url;
        spec.url = *id;
        // Text after the reference must itself be a simple paint: "url(#g) none" keeps the
        // reference with a fallback of Kind::None, while an unreadable fallback rejects the whole
        // value, reference included.
        if (!rest.empty() && !simple(rest, spec.fallback, spec.fallback_color))
            return std::nullopt;
        return spec;
    }
    if (!simple(value, spec.kind, spec.color))
        return std::nullopt;
    return spec;
}

SvgProperties::Outcome SvgProperties::apply(
    std::string_view name, std::string_view value, double diagonal, Inherited& inherited, Own& own)
{
    auto const& table = readers();
    auto reader = table.find(name);
    // The table is consulted first, so the harmless lists matter only for names without a reader.
    // For those, APPLIED means there is nothing to report, although no property was changed.
    if (reader == table.end())
        return is_harmless(name, value) ? Outcome::APPLIED : Outcome::UNSUPPORTED;
    return reader->second(value, diagonal, inherited, own) ? Outcome::APPLIED : Outcome::UNREADABLE;
}

}
