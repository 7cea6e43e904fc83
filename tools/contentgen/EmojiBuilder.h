#pragma once

#include "platform/codec/Bitmap.h"
#include "tools/contentgen/PackSet.h"
#include "tools/contentgen/SvgChildren.h"

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace vx {

// The emoji template "emoticon_emoji" (one document per labelled frame).
// A frame of "frames.json" is a scene, an optional masked copy and effect layers, each a
// template drawn on the 720 x 384 canvas whose children are the layers they add to ("bg",
// "mg", "fg2", "fg", and "p1_1_mask" for the copy's shape), plus the places of the avatars.
class EmojiBuilder {
public:
    static constexpr int WIDTH = 720;
    static constexpr int HEIGHT = 384;

    // The avatar an emoji record puts on a place ("p1", "p1_1", "p2", "p3").
    using StickerFigure = std::function<std::string(nlohmann::json const& record, std::string const& place)>;
    static constexpr int GALLERY_COLUMNS = 4;

    explicit EmojiBuilder(std::filesystem::path source)
        : m_source(std::move(source))
    {
    }

    // Also checks that every emoji of the stream names a frame.
    void build(PackSet& packs, nlohmann::json const& emoji_stream);
    // Every emoji of the stream at half size, in rows, as its frame shows the given figures;
    // for looking at the content, after build().
    Bitmap gallery(nlohmann::json const& emoji_stream, StickerFigure const& figure) const;

private:
    struct Frame {
        std::string label;
        std::string definitions;
        std::map<std::string, std::string> layers;
        std::map<std::string, std::pair<double, double>> places;
        std::string mask_shape;
    };

    Frame compose(nlohmann::json const& entry, std::string const& where);
    void add_layers(Frame& frame, std::string const& folder, nlohmann::json const& entry,
        std::map<std::string, std::string> values, std::string const& where);
    static std::string frame_document(Frame const& frame);
    using PlaceFigure = std::function<std::string(std::string const& place)>;
    static std::string picture_markup(Frame const& frame, PlaceFigure const& figure);
    Frame const& frame_of(nlohmann::json const& record) const;

    std::filesystem::path m_source;
    std::map<std::string, Frame> m_frames;
};

}
