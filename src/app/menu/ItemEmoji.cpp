/*
 * Draws one emoji of a two-column grid and carries out what selecting it means. initialize builds
 * the fixed parts once; commitData fits them to the current entry and settles bPurchased, on which
 * the marks, the badge and changeSelected depend. The thumbnail comes from the personal pictures
 * if they have one, otherwise from the pack through thumbnail_of. An owned emoji goes into
 * GameState and the frame at once, while another one is handed to the kit's buy bar.
 */
#include "app/menu/ItemEmoji.h"

#include "app/EmojiFrame.h"
#include "app/menu/EmojiPicks.h"
#include "app/menu/MenuKit.h"
#include "app/menu/MenuState.h"
#include "app/menu/PersonalThumbnails.h"
#include "app/menu/PriceBadge.h"
#include "app/util/GameConfig/Common.h"
#include "app/util/GameConfig/Emoji.h"
#include "app/util/GameConfig/IdKey.h"
#include "app/util/GameConfig/PlayerConfig.h"
#include "app/util/GameState.h"
#include "app/util/GameUtil.h"
#include "platform/core/Log.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Quad.h"
#include "platform/gfx/Texture.h"
#include "platform/gfx/TouchEvent.h"
#include "platform/ui/Button.h"

#include <algorithm>
#include <optional>

namespace {

constexpr std::uint32_t DIVIDER = 0xFFFFFF;
constexpr std::uint32_t PRICE_COLOUR = 0x2B2430;

}

ItemEmoji::State ItemEmoji::s_state;

bool ItemEmoji::is_owned(Emoji const& emoji)
{
    // A free emoji is owned even without a user record. Otherwise an id that is no number, or a
    // missing record, counts as not owned.
    if (emoji.zeny == 0)
        return true;
    auto number = IdKey::parse(emoji.id);
    if (!number || !GameState::me)
        return false;
    auto const& owned = GameState::me->emoji;
    return std::find(owned.begin(), owned.end(), *number) != owned.end();
}

// The kit is kept by reference and must outlive the cell.
ItemEmoji::ItemEmoji(MenuKit& kit)
    : m_kit(kit)
{
}

void ItemEmoji::reset()
{
    // The object is assigned in place, so the public references cache_texture and personal stay
    // bound to it. Cells keep the textures they hold through their own shared pointers.
    s_state = {};
}

void ItemEmoji::initialize()
{
    ItemCustom::initialize();
    // Two cells share a row, each one unit narrower than half the kit's width: 319 for a width of
    // 640. The height follows from the full half, 320, and the thumbnail proportions.
    float width = m_kit.width() / 2 - 1;
    float height = m_kit.width() / 2 * Emoji::EMOJI_THUMBNAIL_HEIGHT / Emoji::EMOJI_THUMBNAIL_WIDTH;
    float divider = height / 60;
    set_size(width, height);

    m_selected_mark = std::make_shared<vx::Image>(m_kit.picture("emoji_thumb_selected"));
    m_selected_mark->set_name("selected");
    m_trial_mark = std::make_shared<vx::Image>(m_kit.picture("emoji_thumb_current"));
    m_trial_mark->set_name("current");
    for (auto const& mark : { m_selected_mark, m_trial_mark }) {
        mark->set_visible(false);
        add_child(mark);
    }

    m_bottom_divider = std::make_shared<vx::Quad>(width, divider, DIVIDER);
    m_bottom_divider->set_y(height - divider);
    add_child(m_bottom_divider);
    m_right_divider = std::make_shared<vx::Quad>(divider, height, DIVIDER);
    m_right_divider->set_x(width - divider);
    add_child(m_right_divider);

    m_badge = std::make_shared<PriceBadge>(m_kit, width / 2, height, PRICE_COLOUR);
    // The badge's base rests on the bottom divider instead of covering it.
    m_badge->set_y(height - divider - m_badge->base_height());
    add_child(m_badge);
    make_heart(width, height);
}

void ItemEmoji::make_heart(float cell_width, float cell_height)
{
    float side = cell_height / 4;
    m_heart = std::make_shared<vx::Button>();
    m_heart->set_name("favourite");
    m_heart->set_icon(vx::ButtonState::Up, m_kit.picture("ico_favourite_off"));
    m_heart->set_icon(vx::ButtonState::SelectedUp, m_kit.picture("ico_favourite_on"));
    m_heart->set_icon_size(side * 0.7f, side * 0.7f);
    m_heart->set_size(side, side);
    // The heart sits in the top right corner, clear of the right divider: in a cell 240 high it is
    // 60 wide, its icon 42, and it ends 4 before the edge.
    m_heart->set_position(cell_width - side - cell_height / 60, 0);
    // The entry is looked up at the moment of the tap, because a cell can be given another emoji
    // after this handler is connected. The heart then shows the state toggle_favourite returns.
    m_heart->triggered.connect([this] {
        if (auto const* emoji = data().get<Emoji>())
            m_heart->set_selected(EmojiPicks::toggle_favourite(emoji->id));
    });
    // A tap on the heart marks the emoji; it does not choose it.
    m_heart->add_touch_listener([](vx::TouchEvent& event) { event.stop_propagation(); });
    add_child(m_heart);
}

void ItemEmoji::commitData()
{
    auto const* emoji = data().get<Emoji>();
    if (!emoji)
        return;
    set_name(emoji->id);
    float width = explicit_width();
    float height = explicit_height();
    float divider = height / 60;
    // Even positions (0, 2, 4) form the left column, which has the divider between the columns;
    // there the marks are narrower by that divider. Cells on the right hide theirs and use the
    // full width.
    bool left_column = index() % 2 == 0;
    float mark_width = left_column ? width - divider : width;
    for (auto const& mark : { m_selected_mark, m_trial_mark }) {
        mark->set_width(mark_width);
        mark->set_height(height - divider);
    }
    m_right_divider->set_visible(left_column);

    // Must be settled before show_marks and the badge lines, which read it; otherwise a reused
    // cell would show the state of its former emoji.
    bPurchased = is_owned(*emoji);
    show_thumbnail();
    show_marks();
    m_heart->set_selected(EmojiPicks::is_favourite(emoji->id));
    m_badge->set_visible(!bPurchased);
    if (!bPurchased) {
        m_badge->show_price(emoji->zeny);
    }
}

void ItemEmoji::show_thumbnail()
{
    auto const* emoji = data().get<Emoji>();
    if (!emoji)
        return;
    auto texture = personal ? personal->picture(*emoji) : nullptr;
    if (!texture)
        texture = thumbnail_of(*emoji);
    if (texture) {
        // The image is created with the first texture that exists and put at child position 0,
        // behind the marks and dividers. When a later emoji has no texture it is hidden, so the
        // former picture does not remain.
        if (!m_thumbnail) {
            m_thumbnail = std::make_shared<vx::Image>(texture);
            m_thumbnail->set_name("thumbnail");
            add_child_at(m_thumbnail, 0);
        }
        m_thumbnail->set_texture(std::move(texture));
        m_thumbnail->set_width(explicit_width());
        m_thumbnail->set_height(explicit_height());
        m_thumbnail->set_visible(true);
    } else if (m_thumbnail) {
        m_thumbnail->set_visible(false);
    }
}

std::shared_ptr<vx::Texture> ItemEmoji::thumbnail_of(Emoji const& emoji)
{
    bool own_texture = Common::os == Common::ANDROID;
    if (!own_texture) {
        auto cached = cache_texture.find(emoji.id);
        if (cached != cache_texture.end())
            return cached->second;
    }
    std::shared_ptr<vx::Texture> texture;
    try {
        // A picture that cannot be loaded is logged and leaves the texture null, so one bad entry
        // costs its own thumbnail and not the grid.
        texture = GameUtil::pack_picture_texture(emoji.thumbnail);
    } catch (std::exception const& error) {
        vx::Log::warning("emoji " + emoji.id + ": thumbnail \"" + emoji.thumbnail + "\": " + error.what());
    }
    if (own_texture) {
        // The texture shown before goes with this redraw.
        m_own_texture = texture;
        return texture;
    }
    // A failure is not cached, so the next redraw tries again.
    if (texture)
        cache_texture[emoji.id] = texture;
    return texture;
}

void ItemEmoji::changeSelected()
{
    auto const* emoji = data().get<Emoji>();
    // Losing the selection changes nothing but the marks.
    if (emoji && is_selected()) {
        m_kit.exit_welcome_mode();
        if (bPurchased) {
            m_kit.hide_group_buy();
            // Both ids become the new one, so no earlier emoji remains in prev_emoji.
            GameState::prev_emoji = GameState::curr_emoji = emoji->id;
            EmojiPicks::applied(emoji->id);
            if (auto* frame = EmojiFrame::instance())
                frame->update_emoji();
            update_buttons();
            m_kit.update_pax_buttons();
        } else if (current_selected != index()) {
            m_kit.show_emoji_buy(*emoji);
        }
    }
    show_marks();
}

void ItemEmoji::show_marks()
{
    // bPurchased decides between the two marks, so at most one of them shows.
    m_selected_mark->set_visible(is_selected() && bPurchased);
    m_trial_mark->set_visible(is_selected() && !bPurchased);
}
