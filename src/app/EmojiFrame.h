#pragma once

#include "app/EmojiLayerCache.h"
#include "app/EmojiScene.h"
#include "app/util/Locale.h"
#include "app/util/StaticPictures.h"

#include "platform/gfx/Container.h"

#include <array>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

class Mannequin;

namespace vx {
class Image;
class Label;
class TextInput;
class Texture;
class TiledImage;
}

// The picture the user is making: the current emoji's template with up to four dressed avatars
// on a 720 × 384 canvas, and the editable caption band under it. Two children: `background`,
// everything that is shared (and captured), and above it the caption edit icon, so a capture
// never holds the icon. Exactly one exists; the menus change the emoji and the outfits through it.
class EmojiFrame : public vx::Container {
public:
    static constexpr int EMOJI_WIDTH = 720;
    static constexpr int EMOJI_HEIGHT = 384;
    static constexpr float CAPTION_Y = 379;
    static constexpr float CAPTION_HEIGHT = 85;
    // The shown and captured canvas: the picture and the band below it.
    static constexpr float CANVAS_HEIGHT = CAPTION_Y + CAPTION_HEIGHT;
    static constexpr int CAPTION_MAX_CHARS = 23;
    static constexpr float CAPTION_TEXT_SIZE = 26;
    static constexpr float WATERMARK_ALPHA = 0.14f;
    // Layer pictures kept beyond this many texture bytes go, least recently used first. Small:
    // on a software renderer texture bytes are main memory, and a dropped layer is drawn again
    // in a few milliseconds.
    static constexpr std::size_t LAYER_CACHE_BYTES = std::size_t { 8 } << 20;
    // The clock step of one frame, by which the avatars move while an emoji is composed.
    static constexpr double FRAME_STEP = EmojiScene::FRAME_STEP;
    // What the caption shows for a placeholder no one fills yet.
    static constexpr std::string_view CAPTION_STAND_IN = "\u2026";
    static constexpr float HINT_WIDTH = 220;
    static constexpr float HINT_TEXT_SIZE = 24;

private:
    // Every class-level member with its starting value; reset() assigns a fresh record.
    struct State {
        // The caption band; its text is the caption that goes with a shared picture.
        std::shared_ptr<vx::TextInput> caption;
        std::shared_ptr<vx::Image> ico_caption_edit;
        std::shared_ptr<vx::TiledImage> watermark;
        // Place key ("p1", "p1_1", "p2", "p3") to its avatar.
        EmojiScene::Avatars mannequin;
        // Told after every re-dress or change of a place's player (the emoji's cells follow).
        std::function<void()> avatars_changed;
        // Who stood in "p2" and "p3" when the caption was made: a change makes it anew.
        std::array<std::string, 2> caption_friends;
        EmojiFrame* instance { nullptr };
    };
    static State s_state;

public:
    static inline std::shared_ptr<vx::TextInput>& caption = s_state.caption;
    static inline std::shared_ptr<vx::Image>& ico_caption_edit = s_state.ico_caption_edit;
    static inline std::shared_ptr<vx::TiledImage>& watermark = s_state.watermark;
    static inline EmojiScene::Avatars& mannequin = s_state.mannequin;
    static inline std::function<void()>& avatars_changed = s_state.avatars_changed;

    // Needs a graphics context, the registered template "emoticon_emoji", the skeleton pack in
    // Assets and the static pictures "ico_caption_edit" and "watermark"; a missing template or
    // picture throws std::invalid_argument naming it. Sets GameState::emoji_frame and follows
    // the language while it lives.
    explicit EmojiFrame(StaticPictures const& pictures, std::size_t layer_cache_bytes = LAYER_CACHE_BYTES);
    ~EmojiFrame() override;

    // Composes GameState::curr_emoji; nothing happens while it is empty or unknown.
    void update_emoji();
    // Re-dresses and re-poses the avatar of `player` ("p1", "p2", "p3"), or all four when empty;
    // "pe" lives outside the frame and changes nothing.
    void update_equip(std::string_view player = {});

    // The buy-preview look: the watermark over the picture, the icon hidden, the caption
    // locked and grey.
    static void display_watermark(bool value);
    // The caption of the current emoji in the current language, a stand-in for a place no one
    // fills; replaces what the user typed.
    static void update_text();

    // Uniform scale that shows the whole canvas in width × height, centred across, at the top.
    void fit_show_all(float width, float height);

    // Everything that belongs to the shared picture, clipped to 720 × 464.
    std::shared_ptr<vx::Container> const background;

    // The holder of a layer or place ("bg", "mg", "fg", "fg2", "p1", "p1_1", "p1_1_mask",
    // "p2", "p3"), or nullptr.
    vx::Container* holder(std::string_view name) const { return m_scene.holder(name); }
    EmojiLayerCache const& layer_cache() const { return emoji_cache; }

    static EmojiFrame* instance() { return s_state.instance; }
    // Drops the class-level state; destroy the frame first.
    static void reset();

private:
    void create_caption();
    void create_icon(std::shared_ptr<vx::Texture> texture);
    void create_watermark(std::shared_ptr<vx::Texture> texture);
    void create_mannequins();
    void create_hints();
    // "Tap to add a friend" over each shown place that no one fills.
    void update_hints();
    static std::array<std::string, 2> friends_standing();

    EmojiLayerCache emoji_cache;
    // Place key ("p1", "p2", "p3") to its hint; outside `background`, so never shared.
    std::map<std::string, std::shared_ptr<vx::Label>, std::less<>> m_hints;
    // The template at the current emoji's frame, its layers and the avatars, in `background`.
    EmojiScene m_scene;
    Locale::Subscription m_language_subscription;
};
