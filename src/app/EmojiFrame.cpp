#include "app/EmojiFrame.h"

#include "app/Mannequin.h"
#include "app/util/Assets.h"
#include "app/util/GameState.h"
#include "app/util/GameUtil.h"
#include "app/util/Locale.h"
#include "app/util/TextStyles.h"
#include "app/util/custom/PixelMaskDisplayObject.h"

#include "platform/core/Log.h"
#include "platform/gfx/GeneratedTexture.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Quad.h"
#include "platform/gfx/TiledImage.h"
#include "platform/skeleton/SkeletonClock.h"
#include "platform/skeleton/SkeletonDisplay.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextInput.h"
#include "platform/vector/Drawing.h"
#include "platform/vector/PackRegistry.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace {

constexpr std::string_view TEMPLATE = "emoticon_emoji";
constexpr std::uint32_t CAPTION_BAND_COLOUR = 0x222222;
constexpr std::uint32_t CAPTION_TEXT_COLOUR = 0xFFFFFF;
constexpr std::uint32_t CAPTION_LOCKED_COLOUR = 0x999999;

// Bottom to top inside `background`; "p1_1_mask" is not shown, only drawn into the copy's mask.
constexpr std::array<std::string_view, 8> STACKING { "bg", "p3", "p2", "mg", "p1", "fg2", "p1_1", "fg" };
constexpr std::array<std::string_view, 4> LAYERS { "bg", "mg", "fg", "fg2" };
constexpr std::array<std::string_view, 4> PLACES { "p1", "p1_1", "p2", "p3" };

bool is_layer(std::string_view name)
{
    return std::ranges::find(LAYERS, name) != LAYERS.end() || name == "p1_1_mask";
}

vx::Point on_canvas(vx::DrawingChild const& child)
{
    return { static_cast<float>(child.x() + EmojiFrame::EMOJI_WIDTH / 2.0),
        static_cast<float>(child.y() + EmojiFrame::EMOJI_HEIGHT / 2.0) };
}

// The entry of a key that the frame made itself, so it is always there.
template<typename Map> auto& entry(Map& map, std::string_view key)
{
    auto found = map.find(key);
    if (found == map.end())
        throw std::logic_error("EmojiFrame: no entry \"" + std::string(key) + "\"");
    return found->second;
}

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

EmojiFrame::EmojiFrame(StaticPictures const& pictures, std::size_t layer_cache_bytes)
    : background(std::make_shared<vx::Container>())
    , emoji_cache(layer_cache_bytes)
{
    if (s_state.instance)
        throw std::logic_error("EmojiFrame: there is one already");
    auto definition = vx::PackRegistry::drawing(TEMPLATE);
    if (!definition)
        throw std::invalid_argument("EmojiFrame: the template drawing \"emoticon_emoji\" is not loaded");
    auto icon = static_picture(pictures, "ico_caption_edit", "EmojiFrame");
    auto watermark_picture = static_picture(pictures, "watermark", "EmojiFrame");
    background_mc = std::make_unique<vx::Drawing>(definition);

    set_name("emoji_frame");
    background->set_name("background");
    add_child(background);
    create_holders();
    create_caption();
    create_icon(icon);
    create_hints();
    background->set_clip_rect(vx::Rect { 0, 0, EMOJI_WIDTH, CANVAS_HEIGHT });
    create_mannequins();
    create_watermark(watermark_picture);

    s_state.instance = this;
    GameState::emoji_frame = this;
    m_language_subscription = Locale::subscribe(&EmojiFrame::update_text, Locale::Rank::EmojiFrame);
    update_emoji();
}

EmojiFrame::~EmojiFrame()
{
    if (s_state.instance == this)
        reset();
}

void EmojiFrame::create_holders()
{
    for (auto name : STACKING) {
        std::shared_ptr<vx::Container> holder;
        if (name == "p1_1") {
            // Not animated: the copy is drawn once per mask assignment and then reused.
            m_masked_copy = std::make_shared<PixelMaskDisplayObject>(-1, false);
            holder = m_masked_copy;
        } else {
            holder = std::make_shared<vx::Container>();
        }
        holder->set_name(std::string(name));
        if (is_layer(name) || name == "p1_1")
            holder->set_touchable(false);
        background->add_child(holder);
        emoji_holders.emplace(name, holder);
    }
    auto mask = std::make_shared<vx::Container>();
    mask->set_name("p1_1_mask");
    emoji_holders.emplace("p1_1_mask", mask);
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
        bool empty = entry(emoji_holders, key)->visible() && !GameState::player_at(key);
        hint->set_visible(empty);
        if (!empty)
            continue;
        hint->set_text(Locale::t("Tap to add a friend"));
        auto avatar = entry(mannequin, key)->display()->bounds_in(*this);
        hint->set_position(
            avatar.x + (avatar.width - HINT_WIDTH) / 2, avatar.y + (avatar.height - hint->layout().height()) / 2);
    }
}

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
    for (auto key : PLACES) {
        auto avatar = std::make_unique<Mannequin>(std::string(key.substr(1)));
        entry(emoji_holders, key)->add_child(avatar->display());
        mannequin[std::string(key)] = std::move(avatar);
    }
}

vx::Container* EmojiFrame::holder(std::string_view name) const
{
    auto found = emoji_holders.find(name);
    return found == emoji_holders.end() ? nullptr : found->second.get();
}

void EmojiFrame::update_emoji()
{
    Emoji const* emoji = current_emoji();
    if (!emoji) {
        if (!GameState::curr_emoji.empty())
            vx::Log::error("EmojiFrame: the emoji \"" + GameState::curr_emoji + "\" is not in the catalogue");
        return;
    }
    if (!background_mc->goto_frame(emoji->frame_name)) {
        vx::Log::error(
            "EmojiFrame: the template has no frame \"" + emoji->frame_name + "\" for the emoji \"" + emoji->id + "\"");
        return;
    }
    for (auto name : LAYERS)
        entry(emoji_holders, name)->remove_children();
    entry(emoji_holders, "p1_1_mask")->remove_children();
    for (auto key : PLACES)
        entry(emoji_holders, key)->set_visible(false);
    dress_once();

    for (auto const& child : background_mc->children()) {
        Assets::skeleton_clock.advance(FRAME_STEP);
        compose(child);
    }
    update_text();
}

void EmojiFrame::dress_once()
{
    // A place's avatar is dressed by its pose only when the emoji's equip set changes from the
    // last one, which starts at 0: an emoji with set 0 shown first would find it undressed.
    if (m_avatars_dressed)
        return;
    for (auto const& [key, avatar] : mannequin)
        avatar->update_equip();
    m_avatars_dressed = true;
}

void EmojiFrame::compose(vx::DrawingChild const& child)
{
    auto const& name = child.name();
    if (std::ranges::find(LAYERS, name) != LAYERS.end()) {
        entry(emoji_holders, name)->add_child(layer_picture(name, child));
    } else if (name == "p1" || name == "p2" || name == "p3") {
        entry(mannequin, name)->setPose();
        show_place(name, child);
    } else if (name == "p1_1_mask") {
        show_masked_copy(child);
    }
}

void EmojiFrame::show_place(std::string_view key, vx::DrawingChild const& child)
{
    entry(emoji_holders, key)->set_visible(true);
    auto at = on_canvas(child);
    entry(mannequin, key)->display()->set_position(at.x, at.y);
}

void EmojiFrame::show_masked_copy(vx::DrawingChild const& mask)
{
    auto const* place = background_mc->child("p1_1");
    if (!place) {
        // Without its place the copy has nowhere to stand: it stays hidden.
        vx::Log::warning("EmojiFrame: the frame \"" + background_mc->current_label()
            + "\" has \"p1_1_mask\" but no \"p1_1\"; the copy is not shown");
        return;
    }
    auto& copy = *entry(mannequin, "p1_1");
    copy.update_equip();
    copy.setPose();
    show_place("p1_1", *place);
    auto& mask_holder = *entry(emoji_holders, "p1_1_mask");
    mask_holder.add_child(layer_picture("p1_1_mask", mask));
    m_masked_copy->set_mask(entry(emoji_holders, "p1_1_mask"));
}

std::shared_ptr<vx::Image> EmojiFrame::layer_picture(std::string const& layer, vx::DrawingChild const& child)
{
    return emoji_cache.get(layer, GameState::curr_emoji, [&] {
        // The drawing is cheap to draw again after a lost context; a kept copy of 720 × 384
        // pixels per layer is not.
        return vx::GeneratedTexture::create([child] { return GameUtil::getEmojiFromDrawing(child); });
    });
}

bool EmojiFrame::frame_has(std::string_view child) const
{
    return background_mc->child(child) != nullptr;
}

void EmojiFrame::update_equip(std::string_view player)
{
    if (!current_emoji() || player == "pe")
        return;
    if (player.empty()) {
        for (auto const& [key, avatar] : mannequin) {
            avatar->update_equip();
            avatar->setPose();
        }
        m_avatars_dressed = true;
    } else {
        auto found = mannequin.find(player);
        if (found == mannequin.end()) {
            vx::Log::error("EmojiFrame::update_equip: no avatar for the place \"" + std::string(player) + "\"");
            return;
        }
        found->second->update_equip();
        found->second->setPose();
        if (player == "p1" && frame_has("p1_1"))
            refresh_masked_copy();
    }
    // A place's player changes through here: the names in the caption follow.
    if (friends_standing() != s_state.caption_friends)
        update_text();
    else
        update_hints();
}

void EmojiFrame::refresh_masked_copy()
{
    auto& copy = *entry(mannequin, "p1_1");
    copy.update_equip();
    copy.setPose();
    // Assigning the same mask again makes the kept copy picture anew; a frame without a mask
    // shape has none to assign.
    auto const& mask = entry(emoji_holders, "p1_1_mask");
    if (mask->num_children() > 0)
        m_masked_copy->set_mask(mask);
    Assets::skeleton_clock.advance(FRAME_STEP);
}

void EmojiFrame::display_watermark(bool value)
{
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
    s_state.caption_friends = friends_standing();
    caption->set_text(emoji->get_caption(CAPTION_STAND_IN));
    s_state.instance->update_hints();
}

void EmojiFrame::fit_show_all(float width, float height)
{
    float scale = std::min(width / EMOJI_WIDTH, height / CANVAS_HEIGHT);
    set_scale(scale);
    set_position((width - EMOJI_WIDTH * scale) / 2, 0);
}

void EmojiFrame::reset()
{
    if (s_state.instance && GameState::emoji_frame == s_state.instance)
        GameState::emoji_frame = nullptr;
    s_state = {};
}
