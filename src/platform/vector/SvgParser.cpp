#include "platform/vector/SvgParser.h"

#include "platform/vector/SvgValues.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <unordered_map>

namespace vx {

namespace {

using NodePtr = std::shared_ptr<DrawingNode const>;

struct PaintSpec {
    enum class Kind { None, Color, Current, Url };
    Kind kind { Kind::None };
    Color color;
    std::string url;
    Kind fallback { Kind::None };
    Color fallback_color;
};

// Properties that children inherit.
struct Style {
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

// Properties of the element alone.
struct Own {
    Matrix transform;
    double opacity { 1 };
    bool displayed { true };
    std::string clip;
};

enum class Axis { X, Y, Other };

std::string_view name_of(pugi::xml_node element)
{
    return element.name();
}

bool is_shape(std::string_view name)
{
    return name == "path" || name == "rect" || name == "circle" || name == "ellipse" || name == "line"
        || name == "polyline" || name == "polygon";
}

// Attributes read by the element itself rather than as style.
bool is_geometry(std::string_view element, std::string_view attribute)
{
    static std::map<std::string_view, std::set<std::string_view>> const GEOMETRY {
        { "path", { "d" } },
        { "rect", { "x", "y", "width", "height", "rx", "ry" } },
        { "circle", { "cx", "cy", "r" } },
        { "ellipse", { "cx", "cy", "rx", "ry" } },
        { "line", { "x1", "y1", "x2", "y2" } },
        { "polyline", { "points" } },
        { "polygon", { "points" } },
        { "use", { "x", "y", "width", "height", "href" } },
        { "svg", { "width", "height", "viewBox", "version", "baseProfile", "preserveAspectRatio", "x", "y" } },
    };
    auto found = GEOMETRY.find(element);
    return found != GEOMETRY.end() && found->second.contains(attribute);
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
    if (WHEN_NONE.contains(property))
        return value == "none" || value == "auto";
    if (property == "paint-order" || property == "mix-blend-mode")
        return value == "normal";
    return false;
}

std::optional<std::string> local_reference(std::string_view text)
{
    text = SvgValues::trim(text);
    if (text.size() < 2 || text.front() != '#')
        return std::nullopt;
    return std::string(text.substr(1));
}

// "url(#id)" with anything after it; returns the id and sets `rest` to what follows.
std::optional<std::string> url_reference(std::string_view text, std::string_view& rest)
{
    text = SvgValues::trim(text);
    if (!text.starts_with("url("))
        return std::nullopt;
    auto close = text.find(')');
    if (close == std::string_view::npos)
        return std::nullopt;
    std::string_view inside = SvgValues::trim(text.substr(4, close - 4));
    if (inside.size() >= 2 && (inside.front() == '"' || inside.front() == '\'') && inside.back() == inside.front())
        inside = inside.substr(1, inside.size() - 2);
    rest = SvgValues::trim(text.substr(close + 1));
    return local_reference(inside);
}

Matrix box_transform(Rect const& box)
{
    return { box.width, 0, 0, box.height, box.x, box.y };
}

class Reader {
public:
    Reader(std::span<std::uint8_t const> bytes, std::vector<SvgParser::Issue>* issues, SvgParser::Limits const& limits)
        : m_bytes(bytes)
        , m_issues(issues)
        , m_limits(limits)
    {
    }

    std::vector<DrawingFrame> read();

private:
    int line_of(pugi::xml_node node) const;
    void issue(pugi::xml_node node, std::string text);
    void index_ids(pugi::xml_node root);
    void read_viewport(pugi::xml_node root);
    double hundred_percent(Axis axis) const;

    void apply_attributes(pugi::xml_node element, Style& style, Own& own);
    bool apply_property(pugi::xml_node element, std::string_view name, std::string_view value, Style& style, Own& own);
    std::optional<PaintSpec> paint_spec(std::string_view value);

    NodePtr build(pugi::xml_node element, Style const& parent, int depth);
    std::vector<std::pair<pugi::xml_node, NodePtr>> build_children(
        pugi::xml_node element, Style const& style, int depth);
    NodePtr build_use(pugi::xml_node element, Style const& style, Own const& own, int depth);
    std::optional<Path> geometry(pugi::xml_node element);
    bool read_path_data(pugi::xml_node element, std::string_view data, Path& path);
    std::optional<double> length_attribute(pugi::xml_node element, char const* name, Axis axis, double fallback);

    Paint resolve_paint(pugi::xml_node element, PaintSpec const& spec, double opacity, Style const& style,
        std::optional<Rect> const& box);
    std::optional<Paint> gradient_paint(
        pugi::xml_node gradient, double opacity, Style const& style, std::optional<Rect> const& box);
    std::shared_ptr<ClipPath const> resolve_clip(
        pugi::xml_node element, std::string const& id, DrawingNode const& node);

    struct TopLevel {
        pugi::xml_node element;
        NodePtr node;
        // For a frame: its elements, which become the frame's children.
        std::vector<std::pair<pugi::xml_node, NodePtr>> frame_elements;
        bool frame { false };
    };
    TopLevel build_frame(pugi::xml_node element, Style const& parent);

    std::span<std::uint8_t const> m_bytes;
    std::vector<SvgParser::Issue>* m_issues;
    SvgParser::Limits m_limits;
    pugi::xml_document m_document;
    std::vector<std::size_t> m_line_starts;
    std::unordered_map<std::string, pugi::xml_node> m_ids;
    std::vector<pugi::xml_node> m_use_stack;
    std::size_t m_elements { 0 };
    double m_viewport_width { 0 };
    double m_viewport_height { 0 };
};

int Reader::line_of(pugi::xml_node node) const
{
    std::ptrdiff_t offset = node.offset_debug();
    if (offset < 0)
        return 0;
    auto after = std::upper_bound(m_line_starts.begin(), m_line_starts.end(), static_cast<std::size_t>(offset));
    return static_cast<int>(after - m_line_starts.begin());
}

void Reader::issue(pugi::xml_node node, std::string text)
{
    if (m_issues)
        m_issues->push_back({ line_of(node), std::move(text) });
}

void Reader::index_ids(pugi::xml_node root)
{
    // Walked with an explicit stack so that no document depth can exhaust ours.
    std::vector<std::pair<pugi::xml_node, int>> pending { { root, 1 } };
    while (!pending.empty()) {
        auto [node, depth] = pending.back();
        pending.pop_back();
        if (depth > m_limits.max_depth)
            throw SvgError(
                line_of(node), "elements nest deeper than " + std::to_string(m_limits.max_depth) + " levels");
        if (++m_elements > m_limits.max_elements)
            throw SvgError(0, "more than " + std::to_string(m_limits.max_elements) + " elements");
        if (auto id = node.attribute("id"); !id.empty())
            m_ids.emplace(id.value(), node);
        for (auto child = node.last_child(); child; child = child.previous_sibling()) {
            if (child.type() == pugi::node_element)
                pending.emplace_back(child, depth + 1);
        }
    }
    m_elements = 0;
}

void Reader::read_viewport(pugi::xml_node root)
{
    if (auto view_box = root.attribute("viewBox"); !view_box.empty()) {
        std::string_view text = view_box.value();
        std::size_t at = 0;
        double values[4];
        int count = 0;
        while (count < 4) {
            SvgValues::skip_separators(text, at);
            auto value = SvgValues::read_number(text, at);
            if (!value)
                break;
            values[count++] = *value;
        }
        if (count == 4 && values[2] > 0 && values[3] > 0) {
            m_viewport_width = values[2];
            m_viewport_height = values[3];
            return;
        }
        issue(root, "viewBox is not four numbers with a positive size");
    }
    m_viewport_width = SvgValues::length(root.attribute("width").value(), 0).value_or(0);
    m_viewport_height = SvgValues::length(root.attribute("height").value(), 0).value_or(0);
}

double Reader::hundred_percent(Axis axis) const
{
    switch (axis) {
    case Axis::X:
        return m_viewport_width;
    case Axis::Y:
        return m_viewport_height;
    case Axis::Other:
        break;
    }
    return std::sqrt((m_viewport_width * m_viewport_width + m_viewport_height * m_viewport_height) / 2);
}

std::optional<PaintSpec> Reader::paint_spec(std::string_view value)
{
    value = SvgValues::trim(value);
    PaintSpec spec;
    auto simple = [](std::string_view text, PaintSpec::Kind& kind, Color& color) {
        if (text == "none") {
            kind = PaintSpec::Kind::None;
            return true;
        }
        if (text == "currentColor" || text == "currentcolor") {
            kind = PaintSpec::Kind::Current;
            return true;
        }
        auto parsed = SvgValues::color(text);
        if (!parsed)
            return false;
        kind = PaintSpec::Kind::Color;
        color = *parsed;
        return true;
    };
    std::string_view rest;
    if (auto id = url_reference(value, rest)) {
        spec.kind = PaintSpec::Kind::Url;
        spec.url = *id;
        if (!rest.empty() && !simple(rest, spec.fallback, spec.fallback_color))
            return std::nullopt;
        return spec;
    }
    if (!simple(value, spec.kind, spec.color))
        return std::nullopt;
    return spec;
}

bool Reader::apply_property(
    pugi::xml_node element, std::string_view name, std::string_view value, Style& style, Own& own)
{
    value = SvgValues::trim(value);
    if (value.ends_with("!important"))
        value = SvgValues::trim(value.substr(0, value.size() - 10));
    if (value == "inherit")
        return true;
    auto bad = [&] {
        issue(element, "cannot read " + std::string(name) + " \"" + std::string(value) + "\", ignored");
        return true;
    };
    auto opacity = [&](double& target) {
        auto number = SvgValues::fraction(value);
        if (!number)
            return bad();
        target = std::clamp(*number, 0.0, 1.0);
        return true;
    };
    auto rule = [&](Shape::FillRule& target) {
        if (value == "nonzero")
            target = Shape::FillRule::NonZero;
        else if (value == "evenodd")
            target = Shape::FillRule::EvenOdd;
        else
            return bad();
        return true;
    };

    if (name == "fill" || name == "stroke") {
        auto spec = paint_spec(value);
        if (!spec)
            return bad();
        (name == "fill" ? style.fill : style.stroke) = *spec;
    } else if (name == "fill-opacity") {
        return opacity(style.fill_opacity);
    } else if (name == "stroke-opacity") {
        return opacity(style.stroke_opacity);
    } else if (name == "opacity") {
        return opacity(own.opacity);
    } else if (name == "fill-rule") {
        return rule(style.fill_rule);
    } else if (name == "clip-rule") {
        return rule(style.clip_rule);
    } else if (name == "stroke-width") {
        auto width = SvgValues::length(value, hundred_percent(Axis::Other));
        if (!width || *width < 0)
            return bad();
        style.stroke_width = *width;
    } else if (name == "stroke-miterlimit") {
        auto limit = SvgValues::number(value);
        if (!limit || *limit < 1)
            return bad();
        style.miter_limit = *limit;
    } else if (name == "stroke-linejoin") {
        if (value == "miter" || value == "miter-clip" || value == "arcs")
            style.join = Shape::Join::Miter;
        else if (value == "round")
            style.join = Shape::Join::Round;
        else if (value == "bevel")
            style.join = Shape::Join::Bevel;
        else
            return bad();
    } else if (name == "stroke-linecap") {
        if (value == "butt")
            style.cap = Shape::Cap::Butt;
        else if (value == "round")
            style.cap = Shape::Cap::Round;
        else if (value == "square")
            style.cap = Shape::Cap::Square;
        else
            return bad();
    } else if (name == "stroke-dasharray") {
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
                    return bad();
                if (value.substr(at).starts_with("px"))
                    at += 2;
                dashes.push_back(*dash);
                sum += *dash;
            }
            // An odd list repeats to make it even; an all-zero list means a solid line.
            if (dashes.size() % 2 == 1)
                dashes.insert(dashes.end(), dashes.begin(), dashes.end());
            if (sum == 0)
                dashes.clear();
        }
        style.dashes = std::move(dashes);
    } else if (name == "stroke-dashoffset") {
        auto offset = SvgValues::length(value, hundred_percent(Axis::Other));
        if (!offset)
            return bad();
        style.dash_offset = *offset;
    } else if (name == "color") {
        auto parsed = SvgValues::color(value);
        if (!parsed)
            return bad();
        style.color = *parsed;
    } else if (name == "display") {
        own.displayed = value != "none";
    } else if (name == "visibility") {
        if (value == "visible")
            style.visible = true;
        else if (value == "hidden" || value == "collapse")
            style.visible = false;
        else
            return bad();
    } else if (name == "transform") {
        auto parsed = SvgValues::transform(value);
        if (!parsed)
            return bad();
        own.transform = *parsed;
    } else if (name == "clip-path") {
        if (value == "none") {
            own.clip.clear();
            return true;
        }
        std::string_view rest;
        auto id = url_reference(value, rest);
        if (!id || !rest.empty())
            return bad();
        own.clip = *id;
    } else {
        return is_harmless(name, value);
    }
    return true;
}

void Reader::apply_attributes(pugi::xml_node element, Style& style, Own& own)
{
    std::string_view element_name = name_of(element);
    for (auto attribute : element.attributes()) {
        std::string_view name = attribute.name();
        // Editor data and namespaces (inkscape:label, xlink:href, xmlns) are not style.
        if (name.find(':') != std::string_view::npos || name == "xmlns" || name.starts_with("data-") || name == "id"
            || name == "style" || is_geometry(element_name, name))
            continue;
        if (!apply_property(element, name, attribute.value(), style, own))
            issue(element,
                "unsupported attribute " + std::string(name) + " on <" + std::string(element_name) + ">, ignored");
    }
    // Inline style wins over presentation attributes.
    std::string_view declarations = element.attribute("style").value();
    std::size_t at = 0;
    while (at < declarations.size()) {
        std::size_t end = declarations.find(';', at);
        if (end == std::string_view::npos)
            end = declarations.size();
        std::string_view declaration = declarations.substr(at, end - at);
        at = end + 1;
        if (SvgValues::trim(declaration).empty())
            continue;
        std::size_t colon = declaration.find(':');
        if (colon == std::string_view::npos) {
            issue(element, "cannot read style \"" + std::string(SvgValues::trim(declaration)) + "\", ignored");
            continue;
        }
        std::string_view name = SvgValues::trim(declaration.substr(0, colon));
        std::string_view value = declaration.substr(colon + 1);
        if (!apply_property(element, name, value, style, own))
            issue(element, "unsupported style property " + std::string(name) + ", ignored");
    }
}

std::optional<double> Reader::length_attribute(pugi::xml_node element, char const* name, Axis axis, double fallback)
{
    auto attribute = element.attribute(name);
    if (attribute.empty())
        return fallback;
    auto value = SvgValues::length(attribute.value(), hundred_percent(axis));
    if (!value)
        issue(element, "cannot read " + std::string(name) + " \"" + attribute.value() + "\", element skipped");
    return value;
}

bool Reader::read_path_data(pugi::xml_node element, std::string_view data, Path& path)
{
    std::size_t at = 0;
    char command = 0;
    double last_control_x = 0, last_control_y = 0;
    char previous = 0;
    auto fail = [&] {
        issue(element, "path data cannot be read at character " + std::to_string(at + 1) + ", drawn up to there");
        return false;
    };
    auto numbers = [&](double* out, int count) {
        for (int i = 0; i < count; ++i) {
            SvgValues::skip_separators(data, at);
            auto value = SvgValues::read_number(data, at);
            if (!value)
                return false;
            out[i] = *value;
        }
        return true;
    };
    auto flag = [&](bool& out) {
        SvgValues::skip_separators(data, at);
        if (at >= data.size() || (data[at] != '0' && data[at] != '1'))
            return false;
        out = data[at++] == '1';
        return true;
    };
    for (;;) {
        SvgValues::skip_separators(data, at);
        if (at >= data.size())
            return true;
        char c = data[at];
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (letter) {
            command = c;
            ++at;
        } else if (command == 0 || command == 'z' || command == 'Z') {
            return fail();
        }
        if (path.empty() && command != 'M' && command != 'm')
            return fail();
        bool relative = command >= 'a';
        double ox = relative ? path.current_x() : 0;
        double oy = relative ? path.current_y() : 0;
        double v[7];
        char upper = static_cast<char>(relative ? command - 32 : command);
        switch (upper) {
        case 'M':
            if (!numbers(v, 2))
                return fail();
            path.move_to(ox + v[0], oy + v[1]);
            // Further pairs after a move are lines.
            command = relative ? 'l' : 'L';
            break;
        case 'L':
            if (!numbers(v, 2))
                return fail();
            path.line_to(ox + v[0], oy + v[1]);
            break;
        case 'H':
            if (!numbers(v, 1))
                return fail();
            path.line_to(ox + v[0], path.current_y());
            break;
        case 'V':
            if (!numbers(v, 1))
                return fail();
            path.line_to(path.current_x(), oy + v[0]);
            break;
        case 'C':
            if (!numbers(v, 6))
                return fail();
            path.cubic_to(ox + v[0], oy + v[1], ox + v[2], oy + v[3], ox + v[4], oy + v[5]);
            last_control_x = ox + v[2];
            last_control_y = oy + v[3];
            break;
        case 'S': {
            if (!numbers(v, 4))
                return fail();
            bool follows = previous == 'C' || previous == 'S';
            double x1 = follows ? 2 * path.current_x() - last_control_x : path.current_x();
            double y1 = follows ? 2 * path.current_y() - last_control_y : path.current_y();
            path.cubic_to(x1, y1, ox + v[0], oy + v[1], ox + v[2], oy + v[3]);
            last_control_x = ox + v[0];
            last_control_y = oy + v[1];
            break;
        }
        case 'Q':
            if (!numbers(v, 4))
                return fail();
            path.quad_to(ox + v[0], oy + v[1], ox + v[2], oy + v[3]);
            last_control_x = ox + v[0];
            last_control_y = oy + v[1];
            break;
        case 'T': {
            if (!numbers(v, 2))
                return fail();
            bool follows = previous == 'Q' || previous == 'T';
            double x1 = follows ? 2 * path.current_x() - last_control_x : path.current_x();
            double y1 = follows ? 2 * path.current_y() - last_control_y : path.current_y();
            path.quad_to(x1, y1, ox + v[0], oy + v[1]);
            last_control_x = x1;
            last_control_y = y1;
            break;
        }
        case 'A': {
            bool large = false, sweep = false;
            if (!numbers(v, 3) || !flag(large) || !flag(sweep) || !numbers(v + 3, 2))
                return fail();
            path.arc_to(v[0], v[1], v[2], large, sweep, ox + v[3], oy + v[4]);
            break;
        }
        case 'Z':
            path.close();
            break;
        default:
            --at;
            return fail();
        }
        previous = upper;
    }
}

std::optional<Path> Reader::geometry(pugi::xml_node element)
{
    std::string_view name = name_of(element);
    Path path;
    auto positive = [&](std::optional<double> const& value, char const* what) {
        if (value && *value < 0)
            issue(element, std::string("negative ") + what + ", element skipped");
        return value && *value > 0;
    };
    if (name == "path") {
        read_path_data(element, element.attribute("d").value(), path);
    } else if (name == "rect") {
        auto x = length_attribute(element, "x", Axis::X, 0);
        auto y = length_attribute(element, "y", Axis::Y, 0);
        auto w = length_attribute(element, "width", Axis::X, 0);
        auto h = length_attribute(element, "height", Axis::Y, 0);
        if (!x || !y || !positive(w, "width") || !positive(h, "height"))
            return std::nullopt;
        bool has_rx = !element.attribute("rx").empty();
        bool has_ry = !element.attribute("ry").empty();
        auto rx = length_attribute(element, "rx", Axis::X, 0);
        auto ry = length_attribute(element, "ry", Axis::Y, 0);
        if (!rx || !ry)
            return std::nullopt;
        double rx_value = has_rx ? std::max(0.0, *rx) : (has_ry ? std::max(0.0, *ry) : 0);
        double ry_value = has_ry ? std::max(0.0, *ry) : rx_value;
        rx_value = std::min(rx_value, *w / 2);
        ry_value = std::min(ry_value, *h / 2);
        double left = *x, top = *y, right = *x + *w, bottom = *y + *h;
        if (rx_value == 0 || ry_value == 0) {
            path.move_to(left, top);
            path.line_to(right, top);
            path.line_to(right, bottom);
            path.line_to(left, bottom);
        } else {
            path.move_to(left + rx_value, top);
            path.line_to(right - rx_value, top);
            path.arc_to(rx_value, ry_value, 0, false, true, right, top + ry_value);
            path.line_to(right, bottom - ry_value);
            path.arc_to(rx_value, ry_value, 0, false, true, right - rx_value, bottom);
            path.line_to(left + rx_value, bottom);
            path.arc_to(rx_value, ry_value, 0, false, true, left, bottom - ry_value);
            path.line_to(left, top + ry_value);
            path.arc_to(rx_value, ry_value, 0, false, true, left + rx_value, top);
        }
        path.close();
    } else if (name == "circle" || name == "ellipse") {
        auto cx = length_attribute(element, "cx", Axis::X, 0);
        auto cy = length_attribute(element, "cy", Axis::Y, 0);
        std::optional<double> rx, ry;
        if (name == "circle") {
            rx = ry = length_attribute(element, "r", Axis::Other, 0);
        } else {
            rx = length_attribute(element, "rx", Axis::X, 0);
            ry = length_attribute(element, "ry", Axis::Y, 0);
        }
        if (!cx || !cy || !positive(rx, "radius") || !positive(ry, "radius"))
            return std::nullopt;
        path.move_to(*cx + *rx, *cy);
        path.arc_to(*rx, *ry, 0, false, true, *cx, *cy + *ry);
        path.arc_to(*rx, *ry, 0, false, true, *cx - *rx, *cy);
        path.arc_to(*rx, *ry, 0, false, true, *cx, *cy - *ry);
        path.arc_to(*rx, *ry, 0, false, true, *cx + *rx, *cy);
        path.close();
    } else if (name == "line") {
        auto x1 = length_attribute(element, "x1", Axis::X, 0);
        auto y1 = length_attribute(element, "y1", Axis::Y, 0);
        auto x2 = length_attribute(element, "x2", Axis::X, 0);
        auto y2 = length_attribute(element, "y2", Axis::Y, 0);
        if (!x1 || !y1 || !x2 || !y2)
            return std::nullopt;
        path.move_to(*x1, *y1);
        path.line_to(*x2, *y2);
    } else {
        std::string_view points = element.attribute("points").value();
        std::size_t at = 0;
        std::vector<double> values;
        for (;;) {
            SvgValues::skip_separators(points, at);
            if (at >= points.size())
                break;
            auto value = SvgValues::read_number(points, at);
            if (!value) {
                issue(element, "points cannot be read at character " + std::to_string(at + 1) + ", drawn up to there");
                break;
            }
            values.push_back(*value);
        }
        if (values.size() % 2 == 1) {
            issue(element, "points has an odd count of numbers, the last is ignored");
            values.pop_back();
        }
        for (std::size_t i = 0; i + 1 < values.size(); i += 2) {
            if (i == 0)
                path.move_to(values[0], values[1]);
            else
                path.line_to(values[i], values[i + 1]);
        }
        if (name == "polygon" && !path.empty())
            path.close();
    }
    if (path.empty())
        return std::nullopt;
    return path;
}

std::optional<Paint> Reader::gradient_paint(
    pugi::xml_node gradient, double opacity, Style const& style, std::optional<Rect> const& box)
{
    // Attributes and stops may come from the gradients it refers to, nearest first.
    std::vector<pugi::xml_node> chain { gradient };
    while (chain.size() < 16) {
        auto href = chain.back().attribute("href");
        if (href.empty())
            href = chain.back().attribute("xlink:href");
        auto id = local_reference(href.value());
        if (!id)
            break;
        auto found = m_ids.find(*id);
        if (found == m_ids.end() || std::find(chain.begin(), chain.end(), found->second) != chain.end()) {
            issue(chain.back(), "gradient refers to a missing or looping #" + *id);
            break;
        }
        std::string_view kind = name_of(found->second);
        if (kind != "linearGradient" && kind != "radialGradient")
            break;
        chain.push_back(found->second);
    }
    auto attribute = [&](char const* name) -> pugi::xml_attribute {
        for (auto node : chain) {
            if (auto a = node.attribute(name); !a.empty())
                return a;
        }
        return {};
    };
    Gradient g;
    g.kind = name_of(gradient) == "linearGradient" ? Gradient::Kind::Linear : Gradient::Kind::Radial;
    bool box_units = std::string_view(attribute("gradientUnits").value()) != "userSpaceOnUse";
    std::string_view spread = attribute("spreadMethod").value();
    g.spread = spread == "reflect" ? Gradient::Spread::Reflect
        : spread == "repeat"       ? Gradient::Spread::Repeat
                                   : Gradient::Spread::Pad;
    auto coordinate = [&](char const* name, Axis axis, double box_default) {
        auto a = attribute(name);
        double hundred = box_units ? 1 : hundred_percent(axis);
        if (a.empty())
            return box_default * hundred;
        auto value = SvgValues::length(a.value(), hundred);
        if (!value) {
            issue(gradient, "cannot read " + std::string(name) + " \"" + a.value() + "\", ignored");
            return box_default * hundred;
        }
        return *value;
    };
    if (g.kind == Gradient::Kind::Linear) {
        g.x1 = coordinate("x1", Axis::X, 0);
        g.y1 = coordinate("y1", Axis::Y, 0);
        g.x2 = coordinate("x2", Axis::X, 1);
        g.y2 = coordinate("y2", Axis::Y, 0);
    } else {
        g.cx = coordinate("cx", Axis::X, 0.5);
        g.cy = coordinate("cy", Axis::Y, 0.5);
        g.r = coordinate("r", Axis::Other, 0.5);
        g.fx = attribute("fx").empty() ? g.cx : coordinate("fx", Axis::X, 0.5);
        g.fy = attribute("fy").empty() ? g.cy : coordinate("fy", Axis::Y, 0.5);
        if (g.r <= 0)
            return std::nullopt;
    }
    Matrix gradient_transform;
    if (auto a = attribute("gradientTransform"); !a.empty()) {
        auto parsed = SvgValues::transform(a.value());
        if (parsed)
            gradient_transform = *parsed;
        else
            issue(gradient, "cannot read gradientTransform, ignored");
    }

    for (auto node : chain) {
        for (auto stop : node.children("stop")) {
            double offset = std::clamp(SvgValues::fraction(stop.attribute("offset").value()).value_or(0), 0.0, 1.0);
            if (!g.stops.empty())
                offset = std::max(offset, g.stops.back().offset);
            Color color;
            double stop_opacity = 1;
            auto take = [&](std::string_view name, std::string_view value) {
                value = SvgValues::trim(value);
                if (name == "stop-color") {
                    auto parsed = value == "currentColor" ? std::optional<Color>(style.color) : SvgValues::color(value);
                    if (parsed)
                        color = *parsed;
                    else
                        issue(stop, "cannot read stop-color \"" + std::string(value) + "\", ignored");
                } else if (name == "stop-opacity") {
                    stop_opacity = std::clamp(SvgValues::fraction(value).value_or(1), 0.0, 1.0);
                }
            };
            take("stop-color", stop.attribute("stop-color").empty() ? "black" : stop.attribute("stop-color").value());
            if (!stop.attribute("stop-opacity").empty())
                take("stop-opacity", stop.attribute("stop-opacity").value());
            std::string_view declarations = stop.attribute("style").value();
            std::size_t at = 0;
            while (at < declarations.size()) {
                std::size_t end = std::min(declarations.find(';', at), declarations.size());
                std::string_view declaration = declarations.substr(at, end - at);
                at = end + 1;
                std::size_t colon = declaration.find(':');
                if (colon != std::string_view::npos)
                    take(SvgValues::trim(declaration.substr(0, colon)), declaration.substr(colon + 1));
            }
            color.a *= stop_opacity * opacity;
            g.stops.push_back({ offset, color });
        }
        if (!g.stops.empty())
            break;
    }
    if (g.stops.empty())
        return Paint {};
    if (g.stops.size() == 1)
        return Paint { Paint::Kind::Solid, g.stops[0].color, nullptr, {} };

    Paint paint;
    paint.kind = Paint::Kind::Gradient;
    paint.gradient_transform = gradient_transform;
    if (box_units) {
        // A box with no width or height gives the gradient no room: nothing is painted.
        if (!box || box->width <= 0 || box->height <= 0)
            return Paint {};
        paint.gradient_transform = box_transform(*box) * gradient_transform;
    }
    paint.gradient = std::make_shared<Gradient const>(std::move(g));
    return paint;
}

Paint Reader::resolve_paint(
    pugi::xml_node element, PaintSpec const& spec, double opacity, Style const& style, std::optional<Rect> const& box)
{
    auto solid = [&](PaintSpec::Kind kind, Color color) {
        if (kind == PaintSpec::Kind::None)
            return Paint {};
        if (kind == PaintSpec::Kind::Current)
            color = style.color;
        color.a *= opacity;
        return Paint { Paint::Kind::Solid, color, nullptr, {} };
    };
    if (spec.kind != PaintSpec::Kind::Url)
        return solid(spec.kind, spec.color);
    auto found = m_ids.find(spec.url);
    std::string_view kind = found == m_ids.end() ? std::string_view() : name_of(found->second);
    if (kind == "linearGradient" || kind == "radialGradient") {
        if (auto paint = gradient_paint(found->second, opacity, style, box))
            return *paint;
        return Paint {};
    }
    if (spec.fallback == PaintSpec::Kind::None)
        issue(element, "paint refers to #" + spec.url + ", which is no gradient; nothing painted");
    return solid(spec.fallback, spec.fallback_color);
}

std::shared_ptr<ClipPath const> Reader::resolve_clip(
    pugi::xml_node element, std::string const& id, DrawingNode const& node)
{
    auto found = m_ids.find(id);
    if (found == m_ids.end() || name_of(found->second) != "clipPath") {
        issue(element, "clip-path refers to #" + id + ", which is no clipPath; ignored");
        return nullptr;
    }
    pugi::xml_node clip_element = found->second;
    Style clip_style;
    Own clip_own;
    apply_attributes(clip_element, clip_style, clip_own);
    if (!clip_own.clip.empty())
        issue(clip_element, "a clip path of a clip path is not supported, ignored");
    Matrix base = clip_own.transform;
    if (std::string_view(clip_element.attribute("clipPathUnits").value()) == "objectBoundingBox") {
        auto box = node.bounds({}, false, DrawingNode::Stroke::Excluded);
        if (!box || box->width <= 0 || box->height <= 0)
            return std::make_shared<ClipPath const>();
        base = box_transform(*box) * base;
    }
    ClipPath clip;
    for (auto child : clip_element.children()) {
        if (child.type() != pugi::node_element)
            continue;
        pugi::xml_node shape_element = child;
        Matrix extra;
        std::string_view name = name_of(child);
        Style style = clip_style;
        Own own;
        apply_attributes(child, style, own);
        if (name == "use") {
            auto href = child.attribute("href").empty() ? child.attribute("xlink:href") : child.attribute("href");
            auto target = local_reference(href.value());
            auto target_found = target ? m_ids.find(*target) : m_ids.end();
            if (target_found == m_ids.end() || !is_shape(name_of(target_found->second))) {
                issue(child, "<use> in a clip path must refer to a shape, skipped");
                continue;
            }
            extra = own.transform
                * Matrix::translation(SvgValues::length(child.attribute("x").value(), 0).value_or(0),
                    SvgValues::length(child.attribute("y").value(), 0).value_or(0));
            shape_element = target_found->second;
            own = Own {};
            apply_attributes(shape_element, style, own);
        } else if (!is_shape(name)) {
            if (name.find(':') == std::string_view::npos && name != "title" && name != "desc")
                issue(child, "<" + std::string(name) + "> in a clip path is not supported, skipped");
            continue;
        }
        if (!own.displayed || !style.visible)
            continue;
        if (!own.clip.empty())
            issue(child, "a clip path on a clip path's shape is not supported, ignored");
        auto path = geometry(shape_element);
        if (path)
            clip.outlines.push_back({ std::move(*path), base * extra * own.transform, style.clip_rule });
    }
    return std::make_shared<ClipPath const>(std::move(clip));
}

NodePtr Reader::build_use(pugi::xml_node element, Style const& style, Own const& own, int depth)
{
    auto href = element.attribute("href").empty() ? element.attribute("xlink:href") : element.attribute("href");
    auto id = local_reference(href.value());
    auto found = id ? m_ids.find(*id) : m_ids.end();
    if (found == m_ids.end()) {
        issue(element, "<use> refers to a missing element, skipped");
        return nullptr;
    }
    if (std::find(m_use_stack.begin(), m_use_stack.end(), found->second) != m_use_stack.end()) {
        issue(element, "<use> refers to itself through #" + *id + ", skipped");
        return nullptr;
    }
    auto x = length_attribute(element, "x", Axis::X, 0);
    auto y = length_attribute(element, "y", Axis::Y, 0);
    if (!x || !y)
        return nullptr;
    m_use_stack.push_back(found->second);
    NodePtr target = build(found->second, style, depth + 1);
    m_use_stack.pop_back();
    if (!target)
        return nullptr;
    auto node = std::make_shared<DrawingNode>();
    node->transform = own.transform * Matrix::translation(*x, *y);
    node->opacity = own.opacity;
    node->children.push_back(std::move(target));
    return node;
}

NodePtr Reader::build(pugi::xml_node element, Style const& parent, int depth)
{
    if (depth > m_limits.max_depth)
        throw SvgError(line_of(element), "elements nest deeper than " + std::to_string(m_limits.max_depth) + " levels");
    if (++m_elements > m_limits.max_elements)
        throw SvgError(line_of(element),
            "more than " + std::to_string(m_limits.max_elements) + " elements once every <use> is expanded");

    std::string_view name = name_of(element);
    static std::set<std::string_view> const NOT_DRAWN { "defs", "linearGradient", "radialGradient", "clipPath", "stop",
        "title", "desc", "metadata" };
    if (NOT_DRAWN.contains(name) || name.find(':') != std::string_view::npos)
        return nullptr;
    bool group = name == "g" || (name == "svg" && element == m_document.document_element());
    if (!group && name != "use" && !is_shape(name)) {
        issue(element, "unsupported element <" + std::string(name) + ">, skipped");
        return nullptr;
    }

    Style style = parent;
    Own own;
    apply_attributes(element, style, own);
    if (!own.displayed)
        return nullptr;

    NodePtr result;
    if (name == "use") {
        result = build_use(element, style, own, depth);
    } else if (group) {
        auto node = std::make_shared<DrawingNode>();
        node->transform = own.transform;
        node->opacity = own.opacity;
        for (auto& [child_element, child] : build_children(element, style, depth))
            node->children.push_back(std::move(child));
        result = node;
    } else {
        auto path = geometry(element);
        if (!path || !style.visible)
            return nullptr;
        auto box = path->bounds({});
        auto node = std::make_shared<DrawingNode>();
        node->transform = own.transform;
        node->opacity = own.opacity;
        Shape shape;
        shape.fill = resolve_paint(element, style.fill, style.fill_opacity, style, box);
        shape.stroke = resolve_paint(element, style.stroke, style.stroke_opacity, style, box);
        shape.fill_rule = style.fill_rule;
        shape.stroke_width = style.stroke_width;
        shape.join = style.join;
        shape.cap = style.cap;
        shape.miter_limit = style.miter_limit;
        shape.dashes = style.dashes;
        shape.dash_offset = style.dash_offset;
        shape.path = std::move(*path);
        node->shape = std::move(shape);
        result = node;
    }
    if (result && !own.clip.empty()) {
        auto clip = resolve_clip(element, own.clip, *result);
        if (clip) {
            auto node = std::make_shared<DrawingNode>(*result);
            node->clip = std::move(clip);
            result = node;
        }
    }
    return result;
}

std::vector<std::pair<pugi::xml_node, NodePtr>> Reader::build_children(
    pugi::xml_node element, Style const& style, int depth)
{
    std::vector<std::pair<pugi::xml_node, NodePtr>> out;
    for (auto child : element.children()) {
        if (child.type() != pugi::node_element)
            continue;
        if (auto node = build(child, style, depth + 1))
            out.emplace_back(child, std::move(node));
    }
    return out;
}

std::vector<DrawingFrame> Reader::read()
{
    m_line_starts.push_back(0);
    for (std::size_t i = 0; i < m_bytes.size(); ++i) {
        if (m_bytes[i] == '\n')
            m_line_starts.push_back(i + 1);
    }
    auto result = m_document.load_buffer(m_bytes.data(), m_bytes.size(), pugi::parse_default, pugi::encoding_auto);
    if (!result) {
        auto after = std::upper_bound(m_line_starts.begin(), m_line_starts.end(),
            static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, result.offset)));
        throw SvgError(static_cast<int>(after - m_line_starts.begin()),
            std::string("not well-formed XML: ") + result.description());
    }
    pugi::xml_node root = m_document.document_element();
    if (!root || name_of(root) != "svg")
        throw SvgError(line_of(root), "the document's root is not <svg>");
    index_ids(root);
    read_viewport(root);

    Style root_style;
    Own root_own;
    apply_attributes(root, root_style, root_own);
    if (!root_own.clip.empty())
        issue(root, "clip-path on the root is not supported, ignored");
    ++m_elements;

    std::vector<TopLevel> top;
    std::set<std::string, std::less<>> labels;
    std::vector<std::string> order;
    for (auto child : root.children()) {
        if (child.type() != pugi::node_element)
            continue;
        if (name_of(child) == "g" && !child.attribute("data-frame").empty()) {
            std::string label = child.attribute("data-frame").value();
            if (!labels.insert(label).second)
                throw SvgError(line_of(child), "frame label \"" + label + "\" appears twice");
            order.push_back(label);
            top.push_back(build_frame(child, root_style));
        } else if (auto node = build(child, root_style, 2)) {
            top.push_back({ child, std::move(node), {}, false });
        }
    }
    if (order.empty())
        order.emplace_back();

    std::vector<DrawingFrame> frames;
    for (std::size_t f = 0; f < order.size(); ++f) {
        auto frame_root = std::make_shared<DrawingNode>();
        frame_root->transform = root_own.transform;
        frame_root->opacity = root_own.opacity;
        std::vector<DrawingChild> children;
        std::size_t frame_index = 0;
        for (auto const& item : top) {
            if (item.frame && frame_index++ != f)
                continue;
            if (item.node)
                frame_root->children.push_back(item.node);
            if (!item.frame) {
                if (auto id = item.element.attribute("id"); !id.empty())
                    children.emplace_back(id.value(), item.node, root_own.transform);
                continue;
            }
            Matrix parent = root_own.transform * (item.node ? item.node->transform : Matrix {});
            for (auto const& [element, node] : item.frame_elements) {
                if (auto id = element.attribute("id"); !id.empty())
                    children.emplace_back(id.value(), node, parent);
            }
        }
        frames.emplace_back(order[f], std::move(frame_root), std::move(children));
    }
    return frames;
}

Reader::TopLevel Reader::build_frame(pugi::xml_node element, Style const& parent)
{
    ++m_elements;
    Style style = parent;
    Own own;
    apply_attributes(element, style, own);
    TopLevel item { element, nullptr, {}, true };
    if (!own.displayed)
        return item;
    item.frame_elements = build_children(element, style, 2);
    auto node = std::make_shared<DrawingNode>();
    node->transform = own.transform;
    node->opacity = own.opacity;
    for (auto const& entry : item.frame_elements)
        node->children.push_back(entry.second);
    if (!own.clip.empty())
        node->clip = resolve_clip(element, own.clip, *node);
    item.node = std::move(node);
    return item;
}

}

std::vector<DrawingFrame> SvgParser::parse(
    std::span<std::uint8_t const> bytes, std::vector<Issue>* issues, Limits const& limits)
{
    Reader reader(bytes, issues, limits);
    return reader.read();
}

std::vector<DrawingFrame> SvgParser::parse(std::span<std::uint8_t const> bytes, std::vector<Issue>* issues)
{
    return parse(bytes, issues, Limits {});
}

}
