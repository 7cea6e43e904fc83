/*
 * Builds the panel of share buttons and carries out each share. A touch puts up the busy overlay
 * and queues the share on the main loop; the share then takes the frame's picture and writes it to
 * a file, posts it or gives it to the gallery. Uploads, gallery saves and permission requests end
 * in callbacks that can outlive the menu, so these look at the class-level kit pointer before they
 * go on. The constructor sets that pointer and reset() clears it. Whichever way a share ends while
 * the menu is there, the overlay has to be taken down again.
 */
#include "app/menu/MenuDoneTab.h"

#include "app/EmojiFrame.h"
#include "app/menu/Dialog.h"
#include "app/menu/MenuKit.h"
#include "app/menu/MenuState.h"
#include "app/menu/Popup.h"
#include "app/menu/StickerSave.h"
#include "app/util/AdMob.h"
#include "app/util/Assets.h"
#include "app/util/GameConfig/Common.h"
#include "app/util/GameState.h"
#include "app/util/GameUtil.h"
#include "app/util/Locale.h"
#include "app/util/Services.h"
#include "app/util/TextStyles.h"
#include "platform/codec/Jpeg.h"
#include "platform/core/Log.h"
#include "platform/core/MainLoop.h"
#include "platform/device/LinkOpener.h"
#include "platform/device/PhotoGallery.h"
#include "platform/gfx/Quad.h"
#include "platform/gfx/Stage.h"
#include "platform/social/SocialService.h"
#include "platform/store/AtomicFile.h"
#include "platform/store/StandardDirectories.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextInput.h"

#include <stdexcept>

namespace {

constexpr std::uint32_t PANEL_COLOUR = 0xF4EEF2;

// `name` is both the button's name and the key done_share_clicked() compares with. `label` is the
// English text handed to Locale::t(), so changing it also changes the lookup.
struct Target {
    char const* name;
    char const* label;
    char const* icon;
};

Target const FACEBOOK { "facebook", "Share on Facebook", "ico_facebook" };
Target const LINE { "line", "Share on LINE", "ico_line" };
Target const GALLERY { "gallery", "Save to Gallery", "ico_gallery" };
Target const STICKER { "sticker", "Save as sticker", "ico_gallery" };
char const* const KEEP_BACKGROUND = "Keep background";

std::string const PHOTOS = "/me/photos";

// Empty when the frame has no caption object.
std::string caption_text()
{
    return EmojiFrame::caption ? EmojiFrame::caption->text() : std::string();
}

// The file is complete under its own name or not there at all: another app may read it the
// moment it appears. A failure is told, a full disk as such.
bool write_replacing(std::filesystem::path const& file, std::vector<std::uint8_t> const& bytes)
{
    // Only a write error is handled here; any other exception passes through. The user has already
    // been told when this returns false, so callers show no second message.
    try {
        vx::AtomicFile::write(file, bytes);
        return true;
    } catch (vx::FileWriteError const& error) {
        vx::Log::error(std::string("share: ") + error.what());
        Dialog::show(error.full()
                ? Locale::s(Locale::t("Not enough storage space.%sPlease free some space and retry."), "\n")
                : Locale::t("The picture could not be saved."));
        return false;
    }
}

// Ends a share that went through, and also one whose permission request was cancelled. Failed
// writes and failed uploads only hide the overlay and bring no advert.
void finish_with_advert()
{
    Popup::hide();
    AdMob::show();
}

// The overlay stays up from the touch until this reply. An empty `reply` means failure, with the
// reason in `error`, which is logged but not shown.
void upload_finished(std::optional<nlohmann::json> const& reply, std::string const& error)
{
    if (!MenuDoneTab::has_menu())
        return;
    if (reply) {
        Dialog::show(Locale::t("Successfully shared on Facebook"));
        finish_with_advert();
        return;
    }
    vx::Log::error("share: the photo upload failed: " + error);
    Dialog::show(Locale::s(Locale::t("Internet connection failed.%sPlease retry."), "\n"));
    Popup::hide();
}

// The caption is read here, when the upload starts, while the picture was taken before any
// permission request.
void upload_from_phone(std::string jpeg)
{
    if (!MenuDoneTab::has_menu())
        return;
    vx::SocialService::Photo photo { std::move(jpeg), { { "caption", caption_text() } } };
    Services::social().post_photo(PHOTOS, std::move(photo), upload_finished);
}

// Any place other than 1 or 2 gets the third position; tags() passes only 1 to 3.
std::pair<std::int64_t, std::int64_t> tag_position(Emoji const& emoji, int place)
{
    switch (place) {
    case 1:
        return { emoji.player_1_tag_x, emoji.player_1_tag_y };
    case 2:
        return { emoji.player_2_tag_x, emoji.player_2_tag_y };
    default:
        return { emoji.player_3_tag_x, emoji.player_3_tag_y };
    }
}

// The menu is looked at when the call runs, not when it is queued, since it may go in between. The
// overlay is then taken down here, as no share will run to do it.
void later(void (*share)())
{
    // After the touch that asked for it has been handled, so the overlay is up first.
    Services::loop().call_after(vx::Duration(0), [share] {
        if (MenuDoneTab::has_menu())
            share();
        else
            Popup::hide();
    });
}

}

MenuDoneTab::State MenuDoneTab::s_state;

MenuDoneTab::MenuDoneTab(MenuKit& menu_kit)
    : m_panel(std::make_shared<vx::Control>())
{
    // Comes first: kit() throws until this is set, and everything below goes through it.
    s_state.kit = &menu_kit;
    m_panel->set_name("panel_done");
    m_panel->set_size(kit().width(), kit().panel_height());
    m_panel->set_y(kit().frame_height());
    // Added before the buttons so that it lies behind them.
    m_panel->add_child(std::make_shared<vx::Quad>(kit().width(), kit().panel_height(), PANEL_COLOUR));
    int row = 0;
    // Rows are counted as buttons are made, so without the LINE button the gallery button moves up
    // from row 2 to row 1 and leaves no gap.
    kit().state().btn_facebook = make_button(FACEBOOK.name, FACEBOOK.icon, row++);
    if (Common::os == Common::ANDROID)
        kit().state().btn_line = make_button(LINE.name, LINE.icon, row++);
    kit().state().btn_gallery = make_button(GALLERY.name, GALLERY.icon, row++);
    m_btn_sticker = make_button(STICKER.name, STICKER.icon, row++);
    make_keep_background_toggle();
    m_panel->set_visible(false);
    // Needs all the buttons and the tick box to exist, as it labels each of them.
    update_text();
}

float MenuDoneTab::button_width()
{
    return kit().width() * 0.8f;
}

float MenuDoneTab::button_height()
{
    // The smaller limit wins. With a height of 1100, a panel of 400 gives 400 / 4.5, about 89,
    // while a panel of 540 would give 120 and is held to 1100 / 11 = 100.
    return std::min(kit().panel_height() / 4.5f, kit().height() / 11);
}

std::shared_ptr<vx::Button> MenuDoneTab::make_button(std::string const& name, std::string const& icon, int row)
{
    float width = button_width();
    float height = button_height();
    auto button = std::make_shared<vx::Button>();
    button->set_name(name);
    button->set_skin(vx::ButtonState::Up, kit().picture("btn_done_off"));
    button->set_skin(vx::ButtonState::Down, kit().picture("btn_done_on"));
    button->set_icon(vx::ButtonState::Up, kit().picture(icon));
    button->set_icon_size(height * 0.6f, height * 0.6f);
    button->set_label_style(TextStyles::label(height * 0.34f, TextStyles::DARK));
    button->set_content_align(vx::TextAlign::Left);
    button->set_padding(height * 0.3f);
    button->set_gap(height * 0.25f);
    button->set_size(width, height);
    button->set_x((kit().width() - width) / 2);
    // Half a button's height above the first row and a quarter between rows: rows 0, 1 and 2 start
    // at 0.5, 1.75 and 3 heights.
    button->set_y(height * 0.5f + static_cast<float>(row) * height * 1.25f);
    // `name` is captured by value because the argument is a temporary string that is gone once the
    // constructor moves on.
    button->triggered.connect([name] { done_share_clicked(name); });
    m_panel->add_child(button);
    return button;
}

// A tick box under the sticker button: the box centred under the button's icon, its label in
// line with the button's. The choice is kept on the device for the next sticker.
void MenuDoneTab::make_keep_background_toggle()
{
    float button = button_height();
    float box = button * 0.35f;
    // These follow make_button()'s padding 0.3, icon 0.6 and gap 0.25, and must change with them.
    // For a button height of 100 the icon is centred at 30 + 30 = 60; the box is 35 wide, so a
    // padding of 42.5 centres it at 60 too. The gap below is then 115 - 42.5 - 35 = 37.5, which
    // starts the label at 115 like the button's.
    float padding = button * 0.3f + (button * 0.6f - box) / 2;
    m_keep_background = std::make_shared<vx::Button>();
    m_keep_background->set_name("keep_background");
    m_keep_background->set_icon(vx::ButtonState::Up, kit().picture("ico_checkbox"));
    m_keep_background->set_icon(vx::ButtonState::SelectedUp, kit().picture("ico_checkbox_tick"));
    m_keep_background->set_icon_size(box, box);
    m_keep_background->set_label_style(TextStyles::label(button * 0.26f, TextStyles::DARK));
    m_keep_background->set_content_align(vx::TextAlign::Left);
    m_keep_background->set_padding(padding);
    m_keep_background->set_gap(button * (0.3f + 0.6f + 0.25f) - padding - box);
    m_keep_background->set_size(button_width(), button * 0.5f);
    m_keep_background->set_x(m_btn_sticker->x());
    m_keep_background->set_y(m_btn_sticker->y() + button * 1.1f);
    m_keep_background->set_selected(StickerSave::keep_background());
    // A plain pointer, because a shared one held by the button's own handler would keep the button
    // alive for good.
    auto* toggle = m_keep_background.get();
    m_keep_background->triggered.connect([toggle] {
        StickerSave::set_keep_background(!toggle->selected());
        // Read back from StickerSave, so the tick shows the choice it holds.
        toggle->set_selected(StickerSave::keep_background());
    });
    m_panel->add_child(m_keep_background);
}

void MenuDoneTab::update_text()
{
    kit().state().btn_facebook->set_label(Locale::t(FACEBOOK.label));
    // Null where the constructor made no LINE button.
    if (kit().state().btn_line)
        kit().state().btn_line->set_label(Locale::t(LINE.label));
    kit().state().btn_gallery->set_label(Locale::t(GALLERY.label));
    m_btn_sticker->set_label(Locale::t(STICKER.label));
    m_keep_background->set_label(Locale::t(KEEP_BACKGROUND));
}

// The overlay goes up first and the work is queued behind it. An unknown name does nothing and
// shows no overlay.
void MenuDoneTab::done_share_clicked(std::string const& name)
{
    if (name == FACEBOOK.name) {
        Popup::show(Locale::t("Uploading to Facebook..."));
        later(done_share_facebook);
    } else if (name == LINE.name) {
        Popup::show(Locale::t("Uploading to Line..."));
        later(done_share_line);
    } else if (name == GALLERY.name) {
        Popup::show(Locale::t("Saving to Gallery..."));
        later(done_share_gallery);
    } else if (name == STICKER.name) {
        Popup::show(Locale::t("Saving sticker..."));
        later(StickerSave::save);
    }
}

// The link carries only a path, so the file must be completely written before the link is opened.
void MenuDoneTab::done_share_line()
{
    auto file = line_file();
    if (!write_replacing(file, capture_jpeg())) {
        Popup::hide();
        return;
    }
    if (!Services::links().open("line://msg/image/" + file.string()))
        vx::Log::error("share: no app took the messenger's link");
    finish_with_advert();
}

void MenuDoneTab::done_share_facebook()
{
    auto bytes = capture_jpeg();
    std::string jpeg(bytes.begin(), bytes.end());
    // On Windows the photo is posted without a permission request and carries the tags as JSON
    // text; the other systems send only a caption.
    if (Common::os == Common::WINDOWS) {
        auto caption = caption_text();
        vx::SocialService::Photo photo { std::move(jpeg),
            { { "message", caption }, { "fileName", caption }, { "tags", tags().dump() } } };
        Services::social().post_photo(PHOTOS, std::move(photo), upload_finished);
        return;
    }
    // A missing entry counts as not granted; find() does not add one, as operator[] would.
    auto granted = GameState::fb_permissions.find(PUBLISH);
    if (granted != GameState::fb_permissions.end() && granted->second == "granted") {
        upload_from_phone(std::move(jpeg));
        return;
    }
    // The picture is copied into the callbacks because this function has returned by the time the
    // answer comes. The upload therefore shows the frame as it was at the share.
    Services::social().request_permission(PUBLISH, [jpeg](vx::SocialService::PermissionEnd end) {
        if (!s_state.kit)
            return;
        if (end == vx::SocialService::PermissionEnd::Cancelled) {
            finish_with_advert();
            return;
        }
        // Later shares find this entry and upload without asking again.
        GameState::fb_permissions[PUBLISH] = "granted";
        Services::loop().call_after(PERMISSION_PAUSE, [jpeg] { upload_from_phone(jpeg); });
    });
}

// The gallery reports its end through the callback, so the overlay stays up until then. Without a
// gallery the JPEG goes to the desktop at once, with no advert; a failed write has already been
// told by write_replacing().
void MenuDoneTab::done_share_gallery()
{
    auto& gallery = Services::gallery();
    if (gallery.available()) {
        gallery.add(capture(), [] {
            if (s_state.kit)
                finish_with_advert();
        });
        return;
    }
    write_replacing(desktop_file(), capture_jpeg());
    Popup::hide();
}

// Needs an emoji frame that is on a stage, and throws std::logic_error otherwise.
vx::Bitmap MenuDoneTab::capture()
{
    auto* frame = EmojiFrame::instance();
    if (!frame || !frame->stage())
        throw std::logic_error("MenuDoneTab: there is no emoji frame on a stage to capture");
    return GameUtil::getBitmapFromContainer(*frame->background, *frame->stage());
}

std::vector<std::uint8_t> MenuDoneTab::capture_jpeg()
{
    return vx::Jpeg::encode(capture(), JPEG_QUALITY);
}

nlohmann::json MenuDoneTab::tags()
{
    auto list = nlohmann::json::array();
    auto emoji = Assets::emoji_list.find(GameState::curr_emoji);
    if (emoji == Assets::emoji_list.end())
        return list;
    // Runs to one place more than avatar_count, but never past 3: a count of 1 looks at "p1" and
    // "p2", a count of 3 still stops at "p3". Places without an id are skipped, so an index in the
    // list is not a place number.
    for (int place = 1; place <= emoji->second.avatar_count + 1 && place <= 3; ++place) {
        auto social_id = GameState::config_fb_players.find("p" + std::to_string(place));
        if (social_id == GameState::config_fb_players.end() || social_id->second.empty())
            continue;
        auto [x, y] = tag_position(emoji->second, place);
        list.push_back({ { "tag_uid", social_id->second }, { "x", x }, { "y", y } });
    }
    return list;
}

std::filesystem::path MenuDoneTab::line_file()
{
    // Made absolute because the path is handed to another app, which does not share this process's
    // working directory.
    return std::filesystem::absolute(Services::directories().documents() / "Download" / FILE_NAME);
}

std::filesystem::path MenuDoneTab::desktop_file()
{
    return Services::directories().desktop() / FILE_NAME;
}

void MenuDoneTab::reset()
{
    // From here has_menu() is false and kit() throws, which is how callbacks still on their way
    // find out that the menu has gone.
    s_state = {};
}

bool MenuDoneTab::has_menu()
{
    return s_state.kit != nullptr;
}

MenuKit& MenuDoneTab::kit()
{
    return MenuKit::required(s_state.kit, "MenuDoneTab");
}
