#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class Emoji;
class Equip;
struct MenuState;

namespace vx {
class Juggler;
class SimpleScrollBar;
class Texture;
}

// What the menu hands each of its parts (tabs, bars, drawer, cells): the shared state, the
// pictures, the sizes, the juggler, the scroll-bar factory and the few calls back into the
// shell. A part never sees the shell itself, so the parts do not include Menu.h.
class MenuKit {
public:
    static constexpr int TAB_EMOJI = 0;
    static constexpr int TAB_PAX = 1;
    static constexpr int TAB_EQUIP = 2;
    static constexpr int TAB_DONE = 3;
    // The light ground of the panels under the emoji frame.
    static constexpr std::uint32_t PANEL = 0xF4EEF2;

    virtual ~MenuKit() = default;

    // The kit a part keeps while the menu exists; throws std::logic_error naming `part` when
    // there is no menu.
    static MenuKit& required(MenuKit* kit, char const* part);

    // The modes, the selected player and the controls that the menu and its parts share.
    virtual MenuState& state() = 0;
    // A static picture; a missing one throws std::invalid_argument naming it.
    virtual std::shared_ptr<vx::Texture> picture(std::string_view name) = 0;
    // Tweens and delayed calls of the menu (frame time).
    virtual vx::Juggler& juggler() = 0;
    // A vertical scroll bar for a list or a scrolled text, or null.
    virtual std::shared_ptr<vx::SimpleScrollBar> make_scroll_bar() = 0;

    // The stage size, the band of the tab bar (and of every strip on it), the emoji frame's
    // height at the top and the panel between them.
    virtual float width() = 0;
    virtual float height() = 0;
    virtual float bar_height() = 0;
    virtual float frame_height() = 0;
    virtual float panel_height() = 0;

    // Calls back into the shell.
    virtual void update_zeny(std::int64_t value) = 0;
    virtual void show_group_buy() = 0;
    virtual void hide_group_buy() = 0;
    virtual void show_emoji_buy(Emoji const& emoji) = 0;
    virtual void show_equip_buy(Equip const& equip) = 0;
    virtual void update_emoji_list() = 0;
    virtual void update_pax_buttons() = 0;
    virtual void exit_welcome_mode() = 0;
    virtual void close_drawer() = 0;
    // The user signed out on this device (or the account is gone): back to the sign-in.
    virtual void signed_out() = 0;
    virtual void change_current_player(std::string const& id) = 0;
    virtual void new_character_mode(nlohmann::json const& info) = 0;
};
