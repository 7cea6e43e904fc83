/*
 * Builds an emoji from one frame of a template drawing, whose named children are either layers to
 * draw or marks for where an avatar stands. The holders are made once, in stacking order, and the
 * avatars must be seated before compose() or redress() is called. compose() moves the template to
 * the emoji's frame, clears the last picture and walks the children; redress() changes outfits and
 * poses and leaves the layers alone. The copy in "p1_1" is cut by a mask and has to be drawn again
 * whenever "p1" is re-dressed.
 */
#include "app/EmojiScene.h"

#include "app/Mannequin.h"
#include "app/util/GameConfig/Emoji.h"
#include "app/util/GameUtil.h"
#include "app/util/custom/PixelMaskDisplayObject.h"

#include "platform/core/Log.h"
#include "platform/gfx/Image.h"
#include "platform/skeleton/SkeletonClock.h"
#include "platform/skeleton/SkeletonDisplay.h"
#include "platform/vector/Drawing.h"
#include "platform/vector/PackRegistry.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace {

constexpr std::string_view TEMPLATE = "emoticon_emoji";

// Bottom to top; "p1_1_mask" is not shown, only drawn into the copy's mask.
constexpr std::array<std::string_view, 8> STACKING { "bg", "p3", "p2", "mg", "p1", "fg2", "p1_1", "fg" };
// The names whose holders are emptied for each emoji and filled from the layer callback.
// "p1_1_mask" is handled apart, as its picture goes into a mask.
constexpr std::array<std::string_view, 4> LAYERS { "bg", "mg", "fg", "fg2" };
constexpr std::array<std::string_view, 4> PLACES { "p1", "p1_1", "p2", "p3" };

bool is_layer(std::string_view name)
{
    return std::ranges::find(LAYERS, name) != LAYERS.end() || name == "p1_1_mask";
}

// The template measures from the middle of the canvas and the holders from its top left corner, so
// a child at 0, 0 lands in the centre.
vx::Point on_canvas(vx::DrawingChild const& child)
{
    return { static_cast<float>(child.x() + GameUtil::EMOJI_CANVAS_WIDTH / 2.0),
        static_cast<float>(child.y() + GameUtil::EMOJI_CANVAS_HEIGHT / 2.0) };
}

// The entry of a key that the scene made itself, so it is always there.
template<typename Map> auto& entry(Map& map, std::string_view key)
{
    // A lookup with find(), so that a wrong key throws here and does not add an empty entry to the
    // map.
    auto found = map.find(key);
    if (found == map.end())
        throw std::logic_error("EmojiScene: no entry \"" + std::string(key) + "\"");
    return found->second;
}

}

EmojiScene::EmojiScene(vx::Container& parent, vx::SkeletonClock& clock, Layers layers)
    : m_clock(clock)
    , m_layers(std::move(layers))
{
    auto definition = vx::PackRegistry::drawing(TEMPLATE);
    if (!definition)
        throw std::invalid_argument("EmojiFrame: the template drawing \"emoticon_emoji\" is not loaded");
    m_template = std::make_unique<vx::Drawing>(definition);
    create_holders(parent);
}

EmojiScene::~EmojiScene() = default;

void EmojiScene::create_holders(vx::Container& parent)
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
        // Layers and the copy let touches through; otherwise one stacked higher, such as "fg",
        // could catch a tap meant for an avatar.
        if (is_layer(name) || name == "p1_1")
            holder->set_touchable(false);
        parent.add_child(holder);
        m_holders.emplace(name, holder);
    }
    auto mask = std::make_shared<vx::Container>();
    mask->set_name("p1_1_mask");
    m_holders.emplace("p1_1_mask", mask);
}

void EmojiScene::seat(Avatars& avatars)
{
    for (auto key : PLACES)
        entry(m_holders, key)->add_child(entry(avatars, key)->display());
    // Keeps the address of the caller's map, not a copy: the map must stay in place for as long as
    // the scene is used.
    m_avatars = &avatars;
}

Mannequin& EmojiScene::avatar(std::string_view key) const
{
    if (!m_avatars)
        throw std::logic_error("EmojiScene: no avatars seated");
    return *entry(*m_avatars, key);
}

vx::Container* EmojiScene::holder(std::string_view name) const
{
    auto found = m_holders.find(name);
    return found == m_holders.end() ? nullptr : found->second.get();
}

bool EmojiScene::frame_has(std::string_view child) const
{
    return m_template->child(child) != nullptr;
}

bool EmojiScene::compose(Emoji const& emoji)
{
    // Tried before anything is cleared, so the last picture stays up when the frame is missing.
    if (!m_template->goto_frame(emoji.frame_name)) {
        vx::Log::error(
            "EmojiFrame: the template has no frame \"" + emoji.frame_name + "\" for the emoji \"" + emoji.id + "\"");
        return false;
    }
    // Taken out of their holders, the old pictures have no parent any more, which is what allows
    // the layer cache to drop them.
    for (auto name : LAYERS)
        entry(m_holders, name)->remove_children();
    entry(m_holders, "p1_1_mask")->remove_children();
    // Places are hidden, not emptied: the avatars stay seated, and show_place() brings back those
    // the new frame names.
    for (auto key : PLACES)
        entry(m_holders, key)->set_visible(false);
    dress_once();

    for (auto const& child : m_template->children()) {
        // One step for each child, whatever its kind: a frame with six children moves the clock on
        // by six steps.
        m_clock.advance(FRAME_STEP);
        compose_child(emoji, child);
    }
    return true;
}

void EmojiScene::dress_once()
{
    // A place's avatar is dressed by its pose only when the emoji's equip set changes from the
    // last one, which starts at 0: an emoji with set 0 shown first would find it undressed.
    if (m_avatars_dressed)
        return;
    for (auto key : PLACES)
        avatar(key).update_equip();
    // Set after the loop, so a dressing that throws is tried again at the next emoji.
    m_avatars_dressed = true;
}

// Other names are passed over. That includes "p1_1", whose position is read when its mask comes
// up.
void EmojiScene::compose_child(Emoji const& emoji, vx::DrawingChild const& child)
{
    auto const& name = child.name();
    if (std::ranges::find(LAYERS, name) != LAYERS.end()) {
        entry(m_holders, name)->add_child(m_layers(name, emoji, child));
    } else if (name == "p1" || name == "p2" || name == "p3") {
        avatar(name).setPose();
        show_place(name, child);
    } else if (name == "p1_1_mask") {
        show_masked_copy(emoji, child);
    }
}

void EmojiScene::show_place(std::string_view key, vx::DrawingChild const& child)
{
    entry(m_holders, key)->set_visible(true);
    auto at = on_canvas(child);
    avatar(key).display()->set_position(at.x, at.y);
}

void EmojiScene::show_masked_copy(Emoji const& emoji, vx::DrawingChild const& mask)
{
    // Asked for by name, so the copy finds its place whichever of the two children comes first in
    // the frame.
    auto const* place = m_template->child("p1_1");
    if (!place) {
        // Without its place the copy has nowhere to stand: it stays hidden.
        vx::Log::warning("EmojiFrame: the frame \"" + m_template->current_label()
            + "\" has \"p1_1_mask\" but no \"p1_1\"; the copy is not shown");
        return;
    }
    auto& copy = avatar("p1_1");
    copy.update_equip();
    copy.setPose();
    show_place("p1_1", *place);
    auto& mask_holder = *entry(m_holders, "p1_1_mask");
    mask_holder.add_child(m_layers("p1_1_mask", emoji, mask));
    // Comes last because the copy is drawn once per assignment: its outfit, pose and mask shape
    // must be in place by now.
    m_masked_copy->set_mask(entry(m_holders, "p1_1_mask"));
}

void EmojiScene::redress(std::string_view place)
{
    if (place.empty()) {
        for (auto key : PLACES) {
            avatar(key).update_equip();
            avatar(key).setPose();
        }
        // All four were just dressed, so dress_once() has nothing left to do.
        m_avatars_dressed = true;
        return;
    }
    auto& shown = avatar(place);
    shown.update_equip();
    shown.setPose();
    // The copy follows "p1" alone, and only while the current frame has a place for it.
    if (place == "p1" && frame_has("p1_1"))
        refresh_masked_copy();
}

void EmojiScene::refresh_masked_copy()
{
    auto& copy = avatar("p1_1");
    copy.update_equip();
    copy.setPose();
    // Assigning the same mask again makes the kept copy picture anew; a frame without a mask
    // shape has none to assign.
    auto const& mask = entry(m_holders, "p1_1_mask");
    if (mask->num_children() > 0)
        m_masked_copy->set_mask(mask);
    // This clock is shared, so the step moves the other avatars on as well as the copy.
    m_clock.advance(FRAME_STEP);
}
