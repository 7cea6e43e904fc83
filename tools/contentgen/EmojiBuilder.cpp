/*
 * Turns the entries of frames.json into one SVG document per labelled frame and keeps the composed
 * frames in m_frames for later drawing. build() runs compose() on each entry, which calls
 * add_layers() for the scene, the copy and the effects in turn, gathering markup as text under
 * each layer's id. The same Frame then has two outputs: frame_document() leaves the places empty
 * and centres the canvas on the origin, while picture_markup() fills the places with figures in
 * plain canvas coordinates. gallery() finds its frames through frame_of(), so build() has to come
 * first.
 */
#include "tools/contentgen/EmojiBuilder.h"

#include "tools/contentgen/ContentError.h"
#include "tools/contentgen/Files.h"
#include "tools/contentgen/Palette.h"
#include "tools/contentgen/Render.h"
#include "tools/contentgen/Template.h"

#include <algorithm>
#include <sstream>

namespace vx {

namespace {

// An id outside this list is refused rather than ignored, because the output functions ask for
// layers by fixed name and would leave an unknown one out without a word.
constexpr char const* LAYERS[] = { "bg", "mg", "fg2", "fg", "p1_1_mask" };
constexpr char const* PLACES[] = { "p1", "p2", "p3", "p1_1" };

// Stream formatting drops trailing zeros and keeps six significant digits: 360.0 becomes "360" and
// 12.5 stays "12.5".
std::string number_text(double value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

// The shift is half of WIDTH and half of HEIGHT, which brings the canvas centre to the origin.
// These numbers and those in place_group() must change together with the canvas size.
std::string canvas_group(std::string const& id, std::string const& markup)
{
    return "<g id=\"" + id + "\" transform=\"translate(-360 -192)\">" + markup + "</g>\n";
}

// Uses the same shift as the layers so both stay aligned: a place at (200, 292) gets
// translate(-160 100).
std::string place_group(std::string const& id, std::pair<double, double> at)
{
    // A place gives only its position; the mark inside is there so the child has bounds.
    return "<g id=\"" + id + "\" transform=\"translate(" + number_text(at.first - 360) + " "
        + number_text(at.second - 192) + ")\"><circle r=\"2\" fill=\"#000000\" fill-opacity=\"0\"/></g>\n";
}

}

// The values come in by copy, so what one template's entry sets doesn't leak into the next
// template. Later writes win: colours replace the caller's values, params replace colours, then
// "at" and "uid" replace both.
void EmojiBuilder::add_layers(Frame& frame, std::string const& folder, nlohmann::json const& entry,
    std::map<std::string, std::string> values, std::string const& where)
{
    std::string const name = entry.value("template", "");
    if (name.empty())
        throw ContentError(where + ": needs a \"template\"");
    for (auto const& [key, value] : Palette::values(entry.value("colours", nlohmann::json()), where))
        values[key] = value;
    auto const params = entry.value("params", nlohmann::json::object());
    // A string is taken without its quotes; other JSON is written as its text, so 12 gives "12"
    // and true gives "true".
    for (auto const& [key, value] : params.items())
        values[key] = value.is_string() ? value.get<std::string>() : value.dump();
    if (entry.contains("at")) {
        values["x"] = number_text(entry["at"].at(0).get<double>());
        values["y"] = number_text(entry["at"].at(1).get<double>());
    }
    // The first template of a frame labelled "hug" gets "hug_0_0". A template that adds
    // definitions lengthens that text, so the next one gets a different uid and ids built from it
    // stay apart within the document.
    values["uid"]
        = frame.label + "_" + std::to_string(frame.layers.size()) + "_" + std::to_string(frame.definitions.size());
    auto const file = m_source / folder / (name + ".svg");
    SvgChildren parts = SvgChildren::parse(Template::load(file).expand(values), where + " (" + file.string() + ")");
    frame.definitions += parts.definitions();
    for (auto const& child : parts.children()) {
        if (std::find(std::begin(LAYERS), std::end(LAYERS), child.id) == std::end(LAYERS))
            throw ContentError(
                file.string() + ": child \"" + child.id + "\" is not a layer (bg, mg, fg2, fg, p1_1_mask)");
        // The shape is kept twice: alone in mask_shape, for clipping in picture_markup(), and
        // below as an ordinary layer for frame_document().
        if (child.id == "p1_1_mask") {
            if (!frame.mask_shape.empty())
                throw ContentError(where + ": two shapes for the copy");
            frame.mask_shape = child.markup;
        }
        // Appending makes later templates paint over earlier ones within the same layer.
        frame.layers[child.id] += child.markup;
    }
}

EmojiBuilder::Frame EmojiBuilder::compose(nlohmann::json const& entry, std::string const& where)
{
    Frame frame;
    frame.label = entry.value("label", "");
    if (frame.label.empty())
        throw ContentError(where + ": needs a \"label\"");
    // Each template of the frame can use the canvas size and the positions of the places. With
    // "p1" at [200, 300], p1x is "200" and p1y is "300".
    std::map<std::string, std::string> values { { "w", number_text(WIDTH) }, { "h", number_text(HEIGHT) } };
    auto const places = entry.value("places", nlohmann::json::object());
    for (auto const& [place, at] : places.items()) {
        if (std::find(std::begin(PLACES), std::end(PLACES), place) == std::end(PLACES))
            throw ContentError(where + ": \"" + place + "\" is not a place (p1, p2, p3, p1_1)");
        frame.places[place] = { at.at(0).get<double>(), at.at(1).get<double>() };
        values[place + "x"] = number_text(frame.places[place].first);
        values[place + "y"] = number_text(frame.places[place].second);
    }
    if (!frame.places.contains("p1"))
        throw ContentError(where + ": every frame has the place \"p1\"");
    // The order of these calls is the painting order inside a shared layer: scene, then copy, then
    // effects as listed.
    if (entry.contains("scene"))
        add_layers(frame, "scenes", entry["scene"], values, where + ": scene");
    if (entry.contains("copy"))
        add_layers(frame, "masks", entry["copy"], values, where + ": copy");
    std::size_t index = 0;
    for (auto const& layer : entry.value("layers", nlohmann::json::array()))
        add_layers(frame, "effects", layer, values, where + ": layers[" + std::to_string(index++) + "]");
    // Both sides mean "absent", so they must agree. A shape without the place gives false != true
    // and is refused, and so is the place without a shape.
    if (frame.mask_shape.empty() != !frame.places.contains("p1_1"))
        throw ContentError(where + ": the place \"p1_1\" and the copy's shape come together");
    // Checked last because any of the templates may supply the background; the scene itself is
    // optional.
    if (!frame.layers.contains("bg"))
        throw ContentError(where + ": no \"bg\" layer");
    return frame;
}

std::string EmojiBuilder::frame_document(Frame const& frame)
{
    // Child order is the order the app composes them in; stacking is the app's own.
    std::string body = frame.definitions;
    // A layer or place the frame lacks is left out instead of being written as an empty group.
    auto layer = [&](char const* id) {
        if (auto found = frame.layers.find(id); found != frame.layers.end())
            body += canvas_group(id, found->second);
    };
    auto place = [&](char const* id) {
        if (auto found = frame.places.find(id); found != frame.places.end())
            body += place_group(id, found->second);
    };
    layer("bg");
    place("p3");
    place("p2");
    layer("mg");
    place("p1");
    layer("fg2");
    place("p1_1");
    layer("p1_1_mask");
    layer("fg");
    return SvgChildren::document(body);
}

// Coordinates stay those of the canvas, 0 to 720 across and 0 to 384 down, so the caller can scale
// and clip the result as one picture.
std::string EmojiBuilder::picture_markup(Frame const& frame, PlaceFigure const& figure)
{
    std::string body = frame.definitions;
    auto layer = [&](char const* id) {
        if (auto found = frame.layers.find(id); found != frame.layers.end())
            body += "<g>" + found->second + "</g>";
    };
    auto person = [&](char const* id, std::string const& clip = {}) {
        auto found = frame.places.find(id);
        if (found == frame.places.end())
            return;
        // The clip sits on the outer group and the translation on the inner one. On a single group
        // the clip shape would move along with the figure, since it is read in the coordinates of
        // the element that refers to it.
        body += "<g" + clip + "><g transform=\"translate(" + number_text(found->second.first) + " "
            + number_text(found->second.second) + ")\">" + figure(id) + "</g></g>";
    };
    layer("bg");
    person("p3");
    person("p2");
    layer("mg");
    person("p1");
    layer("fg2");
    // Here the shape only clips the copy and isn't painted. compose() has made sure that "p1_1"
    // exists whenever there is a shape.
    if (!frame.mask_shape.empty()) {
        body += "<defs><clipPath id=\"copy_" + frame.label + "\">" + frame.mask_shape + "</clipPath></defs>";
        person("p1_1", " clip-path=\"url(#copy_" + frame.label + ")\"");
    }
    layer("fg");
    return body;
}

// The reference points into m_frames and lasts until the next build() clears it. A record without
// "frame_name" looks up the empty label, which compose() never lets in, so it ends in the error
// too.
EmojiBuilder::Frame const& EmojiBuilder::frame_of(nlohmann::json const& record) const
{
    std::string const label = record.value("frame_name", "");
    auto found = m_frames.find(label);
    if (found == m_frames.end())
        throw ContentError("emoji " + record.value("id", "") + ": no frame labelled \"" + label + "\" in "
            + (m_source / "frames.json").string());
    return found->second;
}

void EmojiBuilder::build(PackSet& packs, nlohmann::json const& emoji_stream)
{
    auto const list_file = m_source / "frames.json";
    auto const list = Files::read_json(list_file);
    auto& frames = m_frames;
    frames.clear();
    std::vector<PackSource::Frame> documents;
    std::size_t index = 0;
    for (auto const& entry : list.at("frames")) {
        std::string const where = list_file.string() + ": frames[" + std::to_string(index++) + "]";
        Frame frame = compose(entry, where);
        if (frames.contains(frame.label))
            throw ContentError(where + ": the label \"" + frame.label + "\" appears twice");
        std::string svg = frame_document(frame);
        // Runs before anything reaches the pack, so an exception here leaves the pack without any
        // of these frames.
        Render::frames(svg, "frame " + frame.label);
        documents.push_back({ frame.label, "frames/" + frame.label + ".svg", svg });
        // The label is copied into the key before the frame is moved, as a pair initialises its
        // first member first.
        frames.emplace(frame.label, std::move(frame));
    }
    packs.pack("emoticon_emoji").add_frames("emoticon_emoji", documents);
    // The results are dropped; the call is made for the exception it throws on an unknown label.
    for (auto const& record : emoji_stream)
        frame_of(record);
}

// Cells are 360 x 192 with a gap of 8, so they repeat every 368 across and 200 down. Seven emoji
// need (7 + 3) / 4 = 2 rows, a picture of 1480 x 408.
Bitmap EmojiBuilder::gallery(nlohmann::json const& emoji_stream, StickerFigure const& figure) const
{
    constexpr int CELL_WIDTH = WIDTH / 2;
    constexpr int CELL_HEIGHT = HEIGHT / 2;
    constexpr int GAP = 8;
    std::string body = "<rect width=\"100000\" height=\"100000\" fill=\"#ece8f0\"/>";
    std::size_t index = 0;
    for (auto const& record : emoji_stream) {
        // The sixth emoji has index 5, so column 1 and row 1, and starts at (376, 208).
        int const column = static_cast<int>(index % GALLERY_COLUMNS);
        int const row = static_cast<int>(index / GALLERY_COLUMNS);
        ++index;
        auto posed = [&](std::string const& place) { return figure(record, place); };
        // The app shows only the canvas; avatars placed below it are cut off there too.
        std::string const clip = "gallery_" + std::to_string(index);
        // The clip is named after the cell, not the frame, because several emoji may share a
        // frame. It lies inside the scaled group, hence its full canvas size.
        body += "<defs><clipPath id=\"" + clip + "\"><rect width=\"" + std::to_string(WIDTH) + "\" height=\""
            + std::to_string(HEIGHT) + "\"/></clipPath></defs><g transform=\"translate("
            + std::to_string(GAP + column * (CELL_WIDTH + GAP)) + " " + std::to_string(GAP + row * (CELL_HEIGHT + GAP))
            + ") scale(0.5)\"><g clip-path=\"url(#" + clip + ")\">" + picture_markup(frame_of(record), posed)
            + "</g></g>";
    }
    int const rows = static_cast<int>((index + GALLERY_COLUMNS - 1) / GALLERY_COLUMNS);
    return Render::draw(SvgChildren::document(body), "the sticker gallery", GAP + GALLERY_COLUMNS * (CELL_WIDTH + GAP),
        GAP + rows * (CELL_HEIGHT + GAP), Matrix());
}

}
