/*
 * Shows the picture being made and keeps it in step with the game state. The constructor builds
 * the caption, hints, avatars and watermark, seats the avatars in the scene, registers the frame
 * and composes the current emoji. Later an emoji change goes through the scene's compose() and a
 * change of outfit or player through its redress(); both go on to bring the caption or the hints
 * up to date. The widgets live in one class-level record, which the static methods share with the
 * instance.
 */
#include "app/EmojiFrame.h"

#include "app/Mannequin.h"
#include "app/util/Assets.h"
#include "app/util/GameState.h"
#include "app/util/GameUtil.h"
#include "app/util/Locale.h"
#include "app/util/TextStyles.h"

#include "platform/core/Log.h"
#include "platform/gfx/GeneratedTexture.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Quad.h"
#include "platform/gfx/TiledImage.h"
#include "platform/skeleton/SkeletonClock.h"
#include "platform/skeleton/SkeletonDisplay.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextInput.h"

#include <array>
#include <stdexcept>

namespace {

constexpr std::uint32_t CAPTION_BAND_COLOUR = 0x222222;
constexpr std::uint32_t CAPTION_TEXT_COLOUR = 0xFFFFFF;
constexpr std::uint32_t CAPTION_LOCKED_COLOUR = 0x999999;
constexpr std::array<std::string_view, 4> PLACES { "p1", "p1_1", "p2", "p3" };

// Null both when no emoji is chosen and when the list lacks its id; update_emoji() tells the two
// apart for its log.
Emoji const* current_emoji()
{
    if (GameState::curr_emoji.empty())
        return nullptr;
    auto found = Assets::emoji_list.find(GameState::curr_emoji);
    return found == Assets::emoji_list.end() ? nullptr : &found->second;
}

vx::TextStyle caption_style(std::uint32_t colour)
{
    return TextStyles::caption(EmojiFrame::CAPTION_TEXT_SIZE, colour);
}

}

EmojiFrame::State EmojiFrame::s_state;

// The scene adds its holders to `background` and its callback uses emoji_cache, so both members
// are declared before m_scene and exist by the time it is built.
EmojiFrame::EmojiFrame(StaticPictures const& pictures, std::size_t layer_cache_bytes)
    : background(std::make_shared<vx::Container>())
    , emoji_cache(layer_cache_bytes)
    , m_scene(*background, Assets::skeleton_clock,
          [this](std::string const& layer, Emoji const& emoji, vx::DrawingChild const& child) {
              // The inner function copies the child because the texture can run it again after a
              // lost context, when the reference taken here may no longer hold.
              return emoji_cache.get(layer, emoji.id, [&child] {
                  // The drawing is cheap to draw again after a lost context; a kept copy of
                  // 720 × 384 pixels per layer is not.
                  return vx::GeneratedTexture::create([child] { return GameUtil::getEmojiFromDrawing(child); });
              });
          })
{
    if (s_state.instance)
        throw std::logic_error("EmojiFrame: there is one already");
    // Both pictures are fetched before any class-level member is filled, so a missing one throws
    // with the record untouched.
    auto icon = static_picture(pictures, "ico_caption_edit", "EmojiFrame");
    auto watermark_picture = static_picture(pictures, "watermark", "EmojiFrame");

    set_name("emoji_frame");
    background->set_name("background");
    add_child(background);
    // The scene's holders are already in `background`, so the caption lands above them, and the
    // watermark, added last, above the caption.
    create_caption();
    create_icon(icon);
    create_hints();
    background->set_clip_rect(vx::Rect { 0, 0, EMOJI_WIDTH, CANVAS_HEIGHT });
    create_mannequins();
    create_watermark(watermark_picture);

    // Must come before update_emoji(): its update_text() returns early while no instance is
    // registered, and the first caption would stay empty.
    s_state.instance = this;
    GameState::emoji_frame = this;
    m_language_subscription = Locale::subscribe(&EmojiFrame::update_text, Locale::Rank::EmojiFrame);
    update_emoji();
}

EmojiFrame::~EmojiFrame()
{
    // Skipped when the record was already reset, so it is never cleared on behalf of a frame it
    // does not belong to.
    if (s_state.instance == this)
        reset();
}

void EmojiFrame::create_caption()
{
    caption = std::make_shared<vx::TextInput>();
    caption->set_name("caption");
    caption->set_background(std::make_shared<vx::Quad>(EMOJI_WIDTH, CAPTION_HEIGHT, CAPTION_BAND_COLOUR));
    caption->set_text_style(caption_style(CAPTION_TEXT_COLOUR));
    caption->set_max_chars(CAPTION_MAX_CHARS);
    caption->set_size(EMOJI_WIDTH, CAPTION_HEIGHT);
    caption->set_position(0, CAPTION_Y);
    background->add_child(caption);
}

void EmojiFrame::create_icon(std::shared_ptr<vx::Texture> texture)
{
    // Outside `background`, so a captured picture never holds it.
    ico_caption_edit = std::make_shared<vx::Image>(std::move(texture));
    ico_caption_edit->set_name("ico_caption_edit");
    float side = CAPTION_HEIGHT / 2;
    ico_caption_edit->set_width(side);
    ico_caption_edit->set_height(side);
    // Centres the icon in the square at the right end of the band: with a side of 42.5 it stands
    // at x = 720 - 85 + 21.25 = 656.25 and y = 379 + 21.25 = 400.25.
    ico_caption_edit->set_position(EMOJI_WIDTH - CAPTION_HEIGHT + side / 2, CAPTION_Y + (CAPTION_HEIGHT - side) / 2);
    ico_caption_edit->set_touchable(false);
    add_child(ico_caption_edit);
}

void EmojiFrame::create_hints()
{
    for (auto key : { "p1", "p2", "p3" }) {
        auto hint = std::make_shared<vx::Label>(std::string(), TextStyles::frame_hint(HINT_TEXT_SIZE));
        hint->set_name(std::string("hint_") + key);
        hint->set_size(HINT_WIDTH, 0);
        // A tap goes through to the avatar, which opens the friend picker.
        hint->set_touchable(false);
        hint->set_visible(false);
        add_child(hint);
        m_hints[key] = hint;
    }
}

void EmojiFrame::update_hints()
{
    for (auto const& [key, hint] : m_hints) {
        auto const* holder = m_scene.holder(key);
        auto found = mannequin.find(key);
        // The scene's compose() decides which holders are visible, so the hints are right only
        // when this runs after it.
        bool empty = holder && holder->visible() && found != mannequin.end() && !GameState::player_at(key);
        hint->set_visible(empty);
        if (!empty)
            continue;
        // The text goes in before the position is worked out, because the label's laid-out height
        // centres it. Across, an avatar at x = 100 and 300 wide puts the 220 wide hint at 100 + 40
        // = 140.
        hint->set_text(Locale::t("Tap to add a friend"));
        auto avatar = found->second->display()->bounds_in(*this);
        hint->set_position(
            avatar.x + (avatar.width - HINT_WIDTH) / 2, avatar.y + (avatar.height - hint->layout().height()) / 2);
    }
}

// A place without an entry gives an empty string, so a friend who joins, leaves or is swapped
// makes the pair differ from the one kept with the caption.
std::array<std::string, 2> EmojiFrame::friends_standing()
{
    auto standing = [](std::string_view place) {
        auto found = GameState::config_players.find(place);
        return found == GameState::config_players.end() ? std::string() : found->second;
    };
    return { standing("p2"), standing("p3") };
}

void EmojiFrame::create_watermark(std::shared_ptr<vx::Texture> texture)
{
    // Over the picture only, above everything else in `background`.
    watermark = std::make_shared<vx::TiledImage>(std::move(texture), EMOJI_WIDTH, CAPTION_Y);
    watermark->set_name("watermark");
    watermark->set_alpha(WATERMARK_ALPHA);
    watermark->set_visible(false);
    watermark->set_touchable(false);
    background->add_child(watermark);
}

void EmojiFrame::create_mannequins()
{
    // "1" comes first: the copy "1_1" takes its gender.
    mannequin.clear();
    // The avatar's own name is the place key without its "p": "p1_1" makes "1_1".
    for (auto key : PLACES)
        mannequin[std::string(key)] = std::make_unique<Mannequin>(std::string(key.substr(1)));
    m_scene.seat(mannequin);
}

void EmojiFrame::update_emoji()
{
    Emoji const* emoji = current_emoji();
    if (!emoji) {
        if (!GameState::curr_emoji.empty())
            vx::Log::error("EmojiFrame: the emoji \"" + GameState::curr_emoji + "\" is not in the catalogue");
        return;
    }
    // When the template has no frame for the emoji, the caption and the hints stay as they were.
    if (m_scene.compose(*emoji))
        update_text();
}

// The caption is made anew only if a friend's place changed hands, so a mere change of outfit
// keeps what the user typed. Hints are refreshed either way, since update_text() ends with them
// too.
void EmojiFrame::update_equip(std::string_view player)
{
    if (!current_emoji() || player == "pe")
        return;
    // Stopped here because the scene's own lookup throws on a place it has no avatar for.
    if (!player.empty() && !mannequin.contains(player)) {
        vx::Log::error("EmojiFrame::update_equip: no avatar for the place \"" + std::string(player) + "\"");
        return;
    }
    m_scene.redress(player);
    if (avatars_changed)
        avatars_changed();
    // A place's player changes through here: the names in the caption follow.
    if (friends_standing() != s_state.caption_friends)
        update_text();
    else
        update_hints();
}

void EmojiFrame::display_watermark(bool value)
{
    // Without a frame the widgets below are null.
    if (!s_state.instance)
        return;
    watermark->set_visible(value);
    ico_caption_edit->set_visible(!value);
    caption->set_enabled(!value);
    caption->set_text_style(caption_style(value ? CAPTION_LOCKED_COLOUR : CAPTION_TEXT_COLOUR));
}

void EmojiFrame::update_text()
{
    Emoji const* emoji = current_emoji();
    if (!s_state.instance || !emoji)
        return;
    // Noted together with the caption, so update_equip() can later tell whether the names in it
    // still hold.
    s_state.caption_friends = friends_standing();
    caption->set_text(emoji->get_caption(CAPTION_STAND_IN));
    s_state.instance->update_hints();
}

void EmojiFrame::fit_show_all(float width, float height)
{
    // The tighter side decides: 1440 × 464 gives min(2, 1) = 1 and a left margin of 360, while 360
    // × 800 gives 0.5 and no margin.
    float scale = std::min(width / EMOJI_WIDTH, height / CANVAS_HEIGHT);
    set_scale(scale);
    set_position((width - EMOJI_WIDTH * scale) / 2, 0);
}

void EmojiFrame::reset()
{
    if (s_state.instance && GameState::emoji_frame == s_state.instance)
        GameState::emoji_frame = nullptr;
    // Assigns into the same record, so the class-level references and the scene's pointer to the
    // avatar map stay valid. The avatars go with it.
    s_state = {};
}
