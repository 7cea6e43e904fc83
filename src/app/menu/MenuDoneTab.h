#pragma once

#include "platform/codec/Bitmap.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class MenuKit;

namespace vx {
class Button;
class Control;
}

// The "done" tab: one button per share target. Each share holds the busy overlay from the
// touch to its end, captures the frame's picture (720 × 464 on every screen) and hands it to
// the messenger, the social network or the photo gallery; an interstitial advert may follow.
// Nothing of a share goes to the game server.
class MenuDoneTab {
public:
    static constexpr int JPEG_QUALITY = 80;
    static constexpr std::chrono::milliseconds PERMISSION_PAUSE { 250 };
    static inline std::string const PUBLISH = "publish_actions";
    static inline std::string const FILE_NAME = "emoji.jpg";

    // Sets the menu's btn_facebook, btn_line (only on "Android") and btn_gallery.
    explicit MenuDoneTab(MenuKit& kit);

    std::shared_ptr<vx::Control> const& panel() const { return m_panel; }
    void update_text();

    // A share button's touch, by the button's name.
    static void done_share_clicked(std::string const& name);
    static void done_share_line();
    static void done_share_facebook();
    static void done_share_gallery();

    // The frame's background as drawn now, at its own size.
    static vx::Bitmap capture();
    static std::vector<std::uint8_t> capture_jpeg();
    // One record per filled social place of the current emoji, in place order.
    static nlohmann::json tags();
    // Where the messenger share and the desktop's gallery save put the picture.
    static std::filesystem::path line_file();
    static std::filesystem::path desktop_file();

    // True while the menu that made the tab is there; a share that ends later does nothing.
    static bool has_menu();
    static void reset();

private:
    std::shared_ptr<vx::Button> make_button(std::string const& name, std::string const& icon, int row);
    void make_keep_background_toggle();
    static float button_width();
    static float button_height();

    std::shared_ptr<vx::Control> m_panel;
    std::shared_ptr<vx::Button> m_btn_sticker;
    std::shared_ptr<vx::Button> m_keep_background;

    // Every class-level member with its starting value; reset() assigns a fresh record.
    struct State {
        // The menu's kit while the menu exists; null before and after.
        MenuKit* kit { nullptr };
    };
    static State s_state;

    // The menu's kit; throws std::logic_error when there is no menu.
    static MenuKit& kit();
};
