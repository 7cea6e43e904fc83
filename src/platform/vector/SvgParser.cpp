/*
 * Turns SVG text into drawing frames by walking a parsed XML tree. A Reader is made for each
 * parse: read() records line starts, loads the document, indexes ids and settles the viewport,
 * because messages, references and percentages depend on them, and only then builds nodes
 * recursively. Styles travel down as copies, finished nodes come back up as shared const pointers,
 * and null stands for something not drawn. Trouble with one element becomes an issue and parsing
 * goes on, while broken XML, a wrong root, exceeded limits and repeated frame labels throw
 * SvgError.
 */
#include "platform/vector/SvgParser.h"

#include "platform/vector/SvgPathData.h"
#include "platform/vector/SvgProperties.h"
#include "platform/vector/SvgShapes.h"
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
using PaintSpec = SvgProperties::PaintSpec;
using Style = SvgProperties::Inherited;
using Own = SvgProperties::Own;

// Which side of the viewport a percentage refers to; Other serves lengths without a direction,
// such as a radius.
enum class Axis { X, Y, Other };

// The view points into the document's storage, so it lasts as long as m_document does. A null node
// gives an empty name.
std::string_view name_of(pugi::xml_node element)
{
    return element.name();
}

// A name added here needs its own branch in geometry(), whose last branch reads whatever remains
// as a list of points.
bool is_shape(std::string_view name)
{
    return name == "path" || name == "rect" || name == "circle" || name == "ellipse" || name == "line"
        || name == "polyline" || name == "polygon";
}

// Attributes read by the element itself rather than as style.
bool is_geometry(std::string_view element, std::string_view attribute)
{
    // Built once, on the first call. What is listed here is kept away from apply_property, so an
    // attribute that geometry() starts to read has to be added.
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

// Maps the unit square onto the box. For a box at (10, 20) measuring 100 by 50, the point (0.5,
// 0.5) lands on (60, 45).
Matrix box_transform(Rect const& box)
{
    return { box.width, 0, 0, box.height, box.x, box.y };
}

// Holds the state of one parse. read() appends to the tables below, so a Reader serves one
// document only; the bytes and the issue list belong to the caller and must outlive it.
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

    NodePtr build(pugi::xml_node element, Style const& parent, int depth);
    std::vector<std::pair<pugi::xml_node, NodePtr>> build_children(
        pugi::xml_node element, Style const& style, int depth);
    NodePtr build_use(pugi::xml_node element, Style const& style, Own const& own, int depth);
    std::optional<Path> geometry(pugi::xml_node element);
    std::optional<double> length_attribute(pugi::xml_node element, char const* name, Axis axis, double fallback);

    Paint resolve_paint(pugi::xml_node element, PaintSpec const& spec, double opacity, Style const& style,
        std::optional<Rect> const& box);
    std::optional<Paint> gradient_paint(
        pugi::xml_node gradient, double opacity, Style const& style, std::optional<Rect> const& box);
    std::vector<pugi::xml_node> gradient_chain(pugi::xml_node gradient);
    Gradient::Stop read_stop(pugi::xml_node stop, double opacity, Style const& style);
    std::shared_ptr<ClipPath const> resolve_clip(
        pugi::xml_node element, std::string const& id, DrawingNode const& node);

    // One drawn child of the root, or one frame group. The XML handle is kept so that read() can
    // look up the id when it assembles the frames.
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
    // Byte offsets at which the lines begin, in ascending order as line_of's binary search needs.
    std::vector<std::size_t> m_line_starts;
    std::unordered_map<std::string, pugi::xml_node> m_ids;
    // Targets of the <use> elements being expanded at the moment, innermost last.
    std::vector<pugi::xml_node> m_use_stack;
    // Elements visited so far, counted again for each expansion of a <use>. index_ids borrows it
    // for its own count.
    std::size_t m_elements { 0 };
    // What 100% means across and, in the next field, down; both are 0 when the root gives no
    // usable size.
    double m_viewport_width { 0 };
    double m_viewport_height { 0 };
};

int Reader::line_of(pugi::xml_node node) const
{
    std::ptrdiff_t offset = node.offset_debug();
    // pugixml gives a negative offset when it knows no position, and 0 then stands for no line.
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
        // Checks the nesting as written, including parts such as defs that are built only when
        // referred to.
        if (depth > m_limits.max_depth)
            throw SvgError(
                line_of(node), "elements nest deeper than " + std::to_string(m_limits.max_depth) + " levels");
        if (++m_elements > m_limits.max_elements)
            throw SvgError(0, "more than " + std::to_string(m_limits.max_elements) + " elements");
        // emplace keeps an entry that is already there, so the first element in document order
        // wins a repeated id.
        if (auto id = node.attribute("id"); !id.empty())
            m_ids.emplace(id.value(), node);
        // Pushed last to first, so that children come off the stack in document order.
        for (auto child = node.last_child(); child; child = child.previous_sibling()) {
            if (child.type() == pugi::node_element)
                pending.emplace_back(child, depth + 1);
        }
    }
    // Building starts its own count, this time with each <use> expanded.
    m_elements = 0;
}

void Reader::read_viewport(pugi::xml_node root)
{
    // Only the size is kept, as the base for percentages. When the box cannot be used, the width
    // and height attributes decide instead.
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
    // The diagonal divided by the square root of two: 300 by 400 gives about 353.6.
    return std::sqrt((m_viewport_width * m_viewport_width + m_viewport_height * m_viewport_height) / 2);
}

// Returns false only for an unsupported property, which lets each caller word its own message. An
// unreadable value is reported here and counts as handled.
bool Reader::apply_property(
    pugi::xml_node element, std::string_view name, std::string_view value, Style& style, Own& own)
{
    value = SvgValues::trim(value);
    // The marker is ten characters long, so "red !important" is read as "red"; it gains no extra
    // precedence.
    if (value.ends_with("!important"))
        value = SvgValues::trim(value.substr(0, value.size() - 10));
    // Leaves the style as it stands, which is the parent's value unless something earlier on this
    // element replaced it.
    if (value == "inherit")
        return true;
    switch (SvgProperties::apply(name, value, hundred_percent(Axis::Other), style, own)) {
    case SvgProperties::Outcome::APPLIED:
        return true;
    case SvgProperties::Outcome::UNREADABLE:
        issue(element, "cannot read " + std::string(name) + " \"" + std::string(value) + "\", ignored");
        return true;
    case SvgProperties::Outcome::UNSUPPORTED:
        break;
    }
    return false;
}

// Attributes and inline declarations write to the same two structures, and the inline ones win
// simply by coming later, so the two parts must keep their order.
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
        // The last declaration may lack its semicolon; `at` then moves past the text and the loop
        // ends.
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

// Gives the fallback when the attribute is absent, the length when it can be read, and nothing
// when it cannot, which tells the caller to skip the element.
std::optional<double> Reader::length_attribute(pugi::xml_node element, char const* name, Axis axis, double fallback)
{
    auto attribute = element.attribute(name);
    // empty() asks whether the attribute exists; one that is present with an empty value is still
    // parsed.
    if (attribute.empty())
        return fallback;
    auto value = SvgValues::length(attribute.value(), hundred_percent(axis));
    if (!value)
        issue(element, "cannot read " + std::string(name) + " \"" + attribute.value() + "\", element skipped");
    return value;
}

// Builds the outline in the element's own coordinates, before any transform. Nothing comes back
// when a length cannot be read, a size is not positive or no points result.
std::optional<Path> Reader::geometry(pugi::xml_node element)
{
    std::string_view name = name_of(element);
    Path path;
    // A size of zero switches the shape off quietly, a negative one is reported too, and an
    // unreadable one has already been reported by length_attribute.
    auto positive = [&](std::optional<double> const& value, char const* what) {
        if (value && *value < 0)
            issue(element, std::string("negative ") + what + ", element skipped");
        return value && *value > 0;
    };
    if (name == "path") {
        // The fault is a zero-based offset, shown to people counting from 1. The path keeps what
        // was read before it.
        if (auto fault = SvgPathData::read(element.attribute("d").value(), path))
            issue(
                element, "path data cannot be read at character " + std::to_string(*fault + 1) + ", drawn up to there");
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
        // A missing radius copies the other, then each is cut to half its side. On a 100 by 20
        // rectangle with only rx 15, ry becomes 15 and is cut to 10, while rx stays 15.
        double rx_value = has_rx ? std::max(0.0, *rx) : (has_ry ? std::max(0.0, *ry) : 0);
        double ry_value = has_ry ? std::max(0.0, *ry) : rx_value;
        path = SvgShapes::rectangle(*x, *y, *w, *h, std::min(rx_value, *w / 2), std::min(ry_value, *h / 2));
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
        path = SvgShapes::ellipse(*cx, *cy, *rx, *ry);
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
        // Only polyline and polygon get this far, because callers check is_shape() first.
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
        // A last x without its y is dropped, so five numbers make two points.
        if (values.size() % 2 == 1) {
            issue(element, "points has an odd count of numbers, the last is ignored");
            values.pop_back();
        }
        path = SvgShapes::polyline(values, name == "polygon");
    }
    if (path.empty())
        return std::nullopt;
    return path;
}

// An empty Paint means that nothing is painted. Opacity is multiplied into each stop by read_stop,
// so the resulting Paint needs no fading of its own.
std::optional<Paint> Reader::gradient_paint(
    pugi::xml_node gradient, double opacity, Style const& style, std::optional<Rect> const& box)
{
    std::vector<pugi::xml_node> chain = gradient_chain(gradient);
    // Searches the gradient itself and then those it refers to, so the nearest one that sets the
    // attribute wins.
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
        // In box units the whole is 1, and box_transform stretches the result later. In user space
        // it is the viewport, so with a width of 200 a missing x2 becomes 200.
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
        // A gradient without a focus of its own has it at the centre, wherever cx and cy ended up.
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

    // The stops come from one gradient, the nearest in the chain that has some; they are not
    // merged.
    for (auto node : chain) {
        for (auto stop : node.children("stop")) {
            Gradient::Stop read = read_stop(stop, opacity, style);
            // Offsets never fall back: a stop before the last one moves up to it.
            if (!g.stops.empty())
                read.offset = std::max(read.offset, g.stops.back().offset);
            // Offsets 0.2, 0.7 and 0.4 are thus stored as 0.2, 0.7 and 0.7.
            g.stops.push_back(read);
        }
        if (!g.stops.empty())
            break;
    }
    if (g.stops.empty())
        return Paint {};
    // One stop is the same colour everywhere, so it becomes a solid paint and needs no box.
    if (g.stops.size() == 1)
        return Paint { Paint::Kind::Solid, g.stops[0].color, nullptr, {} };

    Paint paint;
    paint.kind = Paint::Kind::Gradient;
    paint.gradient_transform = gradient_transform;
    if (box_units) {
        // A box with no width or height gives the gradient no room: nothing is painted.
        if (!box || box->width <= 0 || box->height <= 0)
            return Paint {};
        // Works right to left: the gradient's own transform acts in box units, then the box
        // mapping carries the result to the shape's coordinates.
        paint.gradient_transform = box_transform(*box) * gradient_transform;
    }
    paint.gradient = std::make_shared<Gradient const>(std::move(g));
    return paint;
}

std::vector<pugi::xml_node> Reader::gradient_chain(pugi::xml_node gradient)
{
    // Attributes and stops may come from the gradients it refers to, nearest first.
    std::vector<pugi::xml_node> chain { gradient };
    while (chain.size() < 16) {
        auto href = chain.back().attribute("href");
        if (href.empty())
            href = chain.back().attribute("xlink:href");
        auto id = SvgValues::local_reference(href.value());
        if (!id)
            break;
        auto found = m_ids.find(*id);
        // Searching the whole chain catches loops of any length, such as a to b to a. What has
        // been gathered so far is still used.
        if (found == m_ids.end() || std::find(chain.begin(), chain.end(), found->second) != chain.end()) {
            issue(chain.back(), "gradient refers to a missing or looping #" + *id);
            break;
        }
        std::string_view kind = name_of(found->second);
        if (kind != "linearGradient" && kind != "radialGradient")
            break;
        chain.push_back(found->second);
    }
    return chain;
}

// The style is that of the painted element, not of the stop, so currentColor means that element's
// colour.
Gradient::Stop Reader::read_stop(pugi::xml_node stop, double opacity, Style const& style)
{
    double offset = std::clamp(SvgValues::fraction(stop.attribute("offset").value()).value_or(0), 0.0, 1.0);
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
    // Read after the attributes, so inline values replace theirs. Without another semicolon find()
    // gives npos, the largest value, which min() turns into the end of the text.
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
    // An opaque stop colour with stop-opacity 0.5 and a fill opacity of 0.5 ends at alpha 0.25.
    color.a *= stop_opacity * opacity;
    return { offset, color };
}

// Settles one fill or stroke. A reference that leads to a gradient uses it even if it paints
// nothing; the fallback is for references that lead to no gradient.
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
    // Reported only when the part stays unpainted; a fallback colour stands in without a message.
    if (spec.fallback == PaintSpec::Kind::None)
        issue(element, "paint refers to #" + spec.url + ", which is no gradient; nothing painted");
    return solid(spec.fallback, spec.fallback_color);
}

// Null means the clip is ignored and the node drawn whole, whereas a ClipPath without outlines
// hides the node. The two must not be confused.
std::shared_ptr<ClipPath const> Reader::resolve_clip(
    pugi::xml_node element, std::string const& id, DrawingNode const& node)
{
    auto found = m_ids.find(id);
    if (found == m_ids.end() || name_of(found->second) != "clipPath") {
        issue(element, "clip-path refers to #" + id + ", which is no clipPath; ignored");
        return nullptr;
    }
    pugi::xml_node clip_element = found->second;
    // Starts from the default style, so nothing is inherited from the element being clipped.
    Style clip_style;
    Own clip_own;
    apply_attributes(clip_element, clip_style, clip_own);
    if (!clip_own.clip.empty())
        issue(clip_element, "a clip path of a clip path is not supported, ignored");
    Matrix base = clip_own.transform;
    if (std::string_view(clip_element.attribute("clipPathUnits").value()) == "objectBoundingBox") {
        // Measured without the node's own transform and stroke, in the coordinates where the
        // outlines are placed. A flat or missing box gives the empty clip.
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
            auto target = SvgValues::local_reference(href.value());
            auto target_found = target ? m_ids.find(*target) : m_ids.end();
            if (target_found == m_ids.end() || !is_shape(name_of(target_found->second))) {
                issue(child, "<use> in a clip path must refer to a shape, skipped");
                continue;
            }
            // The <use>'s transform and offset are set aside in `extra`, so that `own` can be
            // refilled from the shape. `style` is not reset, so the shape inherits from the <use>.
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
        // Right to left, a point passes through the shape's transform, the <use>'s, and the clip
        // path's with its box mapping.
        if (path)
            clip.outlines.push_back({ std::move(*path), base * extra * own.transform, style.clip_rule });
    }
    return std::make_shared<ClipPath const>(std::move(clip));
}

// Wraps the target in a node that carries the <use>'s transform and opacity, as the target has its
// own. The target inherits the style of the <use>, not that of its place in the document.
NodePtr Reader::build_use(pugi::xml_node element, Style const& style, Own const& own, int depth)
{
    auto href = element.attribute("href").empty() ? element.attribute("xlink:href") : element.attribute("href");
    auto id = SvgValues::local_reference(href.value());
    auto found = id ? m_ids.find(*id) : m_ids.end();
    if (found == m_ids.end()) {
        issue(element, "<use> refers to a missing element, skipped");
        return nullptr;
    }
    // A <use> of #a inside group a is expanded once; the same <use> met again inside that copy is
    // skipped.
    if (std::find(m_use_stack.begin(), m_use_stack.end(), found->second) != m_use_stack.end()) {
        issue(element, "<use> refers to itself through #" + *id + ", skipped");
        return nullptr;
    }
    auto x = length_attribute(element, "x", Axis::X, 0);
    auto y = length_attribute(element, "y", Axis::Y, 0);
    if (!x || !y)
        return nullptr;
    // On the stack only while the target is built, so two neighbouring <use> elements may share
    // one.
    m_use_stack.push_back(found->second);
    NodePtr target = build(found->second, style, depth + 1);
    m_use_stack.pop_back();
    if (!target)
        return nullptr;
    auto node = std::make_shared<DrawingNode>();
    // The offset acts before the <use>'s transform: with x 5 and a scale of 2, the target moves by
    // 10.
    node->transform = own.transform * Matrix::translation(*x, *y);
    node->opacity = own.opacity;
    node->children.push_back(std::move(target));
    return node;
}

NodePtr Reader::build(pugi::xml_node element, Style const& parent, int depth)
{
    // index_ids has checked the nesting as written, but expanding a <use> can go deeper, so the
    // recursion checks again.
    if (depth > m_limits.max_depth)
        throw SvgError(line_of(element), "elements nest deeper than " + std::to_string(m_limits.max_depth) + " levels");
    // Nested <use> elements multiply: ten that each refer to a group of ten more already cause
    // over a hundred visits. Elements that draw nothing count as well.
    if (++m_elements > m_limits.max_elements)
        throw SvgError(line_of(element),
            "more than " + std::to_string(m_limits.max_elements) + " elements once every <use> is expanded");

    std::string_view name = name_of(element);
    static std::set<std::string_view> const NOT_DRAWN { "defs", "linearGradient", "radialGradient", "clipPath", "stop",
        "title", "desc", "metadata" };
    if (NOT_DRAWN.contains(name) || name.find(':') != std::string_view::npos)
        return nullptr;
    // An <svg> is a group only as the document's root, which arrives here when a <use> refers to
    // it. A nested one is reported and skipped.
    bool group = name == "g" || (name == "svg" && element == m_document.document_element());
    if (!group && name != "use" && !is_shape(name)) {
        issue(element, "unsupported element <" + std::string(name) + ">, skipped");
        return nullptr;
    }

    // A copy, so what this element sets reaches its descendants but not its siblings.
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
        // Visibility is tested on shapes alone. A hidden group is still walked, since a child may
        // make itself visible again.
        if (!path || !style.visible)
            return nullptr;
        // Taken before the path is moved into the shape. It is the box of the bare outline, which
        // gradients in box units stretch over.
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
        // Resolved last, because a clip in box units needs the bounds of the finished node.
        auto clip = resolve_clip(element, own.clip, *result);
        if (clip) {
            // Finished nodes are const, so the clip goes into a copy, which shares the child nodes
            // with the first.
            auto node = std::make_shared<DrawingNode>(*result);
            node->clip = std::move(clip);
            result = node;
        }
    }
    return result;
}

// Keeps each element beside its node, so that read() can list a frame's children by id. Children
// that draw nothing leave no entry.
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
    // Filled before the document is loaded, because a syntax error already needs a line number. A
    // newline at offset 9 starts a line at 10.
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
    // The root does not go through build(), so it is counted by hand, and its children start at
    // depth 2.
    ++m_elements;

    std::vector<TopLevel> top;
    // The set only spots repeated labels; the vector keeps them in document order.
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
            // Added even when the group is not displayed, so that `top` holds one frame item for
            // each label in `order`.
            top.push_back(build_frame(child, root_style));
        } else if (auto node = build(child, root_style, 2)) {
            top.push_back({ child, std::move(node), {}, false });
        }
    }
    // A document without frames yields a single frame with an empty label, holding everything.
    if (order.empty())
        order.emplace_back();

    std::vector<DrawingFrame> frames;
    // Each frame gets its own root with the shared content and one frame group. A background,
    // groups a and b, and an overlay give background, a, overlay and then background, b, overlay.
    for (std::size_t f = 0; f < order.size(); ++f) {
        auto frame_root = std::make_shared<DrawingNode>();
        frame_root->transform = root_own.transform;
        frame_root->opacity = root_own.opacity;
        std::vector<DrawingChild> children;
        std::size_t frame_index = 0;
        for (auto const& item : top) {
            // The counter steps on frame items only, so the item that matches f belongs to
            // order[f].
            if (item.frame && frame_index++ != f)
                continue;
            if (item.node)
                frame_root->children.push_back(item.node);
            if (!item.frame) {
                if (auto id = item.element.attribute("id"); !id.empty())
                    children.emplace_back(id.value(), item.node, root_own.transform);
                continue;
            }
            // Elements of a frame group sit under two transforms, the root's and the group's. A
            // group without a node has no elements either, so the default matrix is then unused.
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

// Treats a frame group much as build() treats a plain one, but keeps the list of its elements. It
// counts itself, and its children are built at depth 3.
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
    // Set once the children are in, since a clip in box units is measured from them.
    if (!own.clip.empty())
        node->clip = resolve_clip(element, own.clip, *node);
    item.node = std::move(node);
    return item;
}

}

// The XML document goes away with the Reader on return, so nothing handed back may point into it.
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
