#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

class Emoji;
class Mannequin;
class PixelMaskDisplayObject;

namespace vx {
class Container;
class Drawing;
class DrawingChild;
class Image;
class SkeletonClock;
}

// The composition of one emoji on the 720 × 384 canvas: the template "emoticon_emoji" held at
// the emoji's frame, its layer pictures and the avatars in the template's stacking order, in
// holders inside a container it is given. The emoji frame shows one; the personal thumbnails
// draw another off screen, so both compose alike.
class EmojiScene {
public:
    // The clock step of one frame, by which the avatars move while an emoji is composed.
    static constexpr double FRAME_STEP = 1.0 / 60;

    using Avatars = std::map<std::string, std::unique_ptr<Mannequin>, std::less<>>;
    // The picture of a layer ("bg", "mg", "fg", "fg2", "p1_1_mask") of an emoji, drawn from
    // its template child.
    using Layers = std::function<std::shared_ptr<vx::Image>(
        std::string const& layer, Emoji const& emoji, vx::DrawingChild const& child)>;

    // Adds the holders to `parent` bottom to top; throws std::invalid_argument when the
    // template is not loaded. `clock` moves the avatars, one frame step per template child.
    EmojiScene(vx::Container& parent, vx::SkeletonClock& clock, Layers layers);
    ~EmojiScene();
    EmojiScene(EmojiScene const&) = delete;
    EmojiScene& operator=(EmojiScene const&) = delete;

    // Puts the avatars of "p1", "p1_1", "p2" and "p3" into their holders; the owner keeps them
    // for the scene's life.
    void seat(Avatars& avatars);

    // The owner dresses every avatar before the first composition itself.
    void mark_dressed() { m_avatars_dressed = true; }
    // Composes `emoji`; false (logged) when the template has no frame for it.
    bool compose(Emoji const& emoji);
    // Re-dresses and re-poses the avatar of `place`, or all four when empty; "p1" redraws the
    // masked copy as well.
    void redress(std::string_view place = {});

    // The holder of a layer or place ("bg", "mg", "fg", "fg2", "p1", "p1_1", "p1_1_mask",
    // "p2", "p3"), or nullptr.
    vx::Container* holder(std::string_view name) const;
    bool frame_has(std::string_view child) const;

private:
    void create_holders(vx::Container& parent);
    void dress_once();
    void compose_child(Emoji const& emoji, vx::DrawingChild const& child);
    void show_place(std::string_view key, vx::DrawingChild const& child);
    void show_masked_copy(Emoji const& emoji, vx::DrawingChild const& mask);
    void refresh_masked_copy();
    Mannequin& avatar(std::string_view key) const;

    vx::SkeletonClock& m_clock;
    Layers m_layers;
    Avatars* m_avatars { nullptr };
    // One instance of the template, held at the current emoji's frame.
    std::unique_ptr<vx::Drawing> m_template;
    std::map<std::string, std::shared_ptr<vx::Container>, std::less<>> m_holders;
    // The "p1_1" holder, the masked copy of the user's avatar.
    std::shared_ptr<PixelMaskDisplayObject> m_masked_copy;
    // Whether every avatar has been dressed at least once.
    bool m_avatars_dressed { false };
};
