/*
 * Builds the drawer as a profile strip with four entry rows below it and connects the rows to what
 * they do. Language and sign-out act at once, while deletion goes through a confirm dialog and
 * then a server call behind the busy overlay. These paths close the drawer and work through the
 * shared MenuKit, which is told when the user is signed out or the account is gone.
 */
#include "app/menu/SideDrawer.h"

#include "app/menu/Dialog.h"
#include "app/menu/DialogConfirm.h"
#include "app/menu/DialogLanguage.h"
#include "app/menu/ImageProfile.h"
#include "app/menu/MenuKit.h"
#include "app/menu/MenuState.h"
#include "app/menu/Popup.h"
#include "app/util/GameConfig/PlayerConfig.h"
#include "app/util/GameState.h"
#include "app/util/Locale.h"
#include "app/util/TextStyles.h"
#include "app/util/network/NetworkData.h"
#include "platform/gfx/Quad.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <optional>

namespace {

constexpr std::uint32_t BACKGROUND = 0x3A3340;
constexpr std::uint32_t PROFILE_BACKGROUND = 0x2C2631;
constexpr std::uint32_t DIVIDER = 0x4E4655;

}

SideDrawer::SideDrawer(MenuKit& kit, float width, float height)
    : m_kit(kit)
    , m_width(width)
    , m_row_height(height / 12)
{
    set_name("side_drawer");
    set_size(width, height);
    add_child(std::make_shared<vx::Quad>(width, height, BACKGROUND));

    // For a drawer 1200 high a row is 100 and the profile strip 160; the picture is 112 square
    // with a margin of 24 on its sides, and the entries start at 160, 260, 360 and 460.
    float profile_height = m_row_height * 1.6f;
    auto profile = std::make_shared<vx::Control>();
    profile->set_name("profile");
    profile->set_size(width, profile_height);
    profile->add_child(std::make_shared<vx::Quad>(width, profile_height, PROFILE_BACKGROUND));
    float side = profile_height * 0.7f;
    float margin = (profile_height - side) / 2;
    m_picture = std::make_shared<ImageProfile>(m_kit.picture("loading_profile_pic"));
    m_picture->set_name("picture");
    m_picture->set_size(side, side);
    m_picture->set_position(margin, margin);
    profile->add_child(m_picture);
    m_picture->set_source(ImageProfile::address_of(GameState::fb_me));

    m_name = std::make_shared<vx::Label>(
        GameState::me ? GameState::me->name : std::string(), TextStyles::label(m_row_height * 0.32f));
    m_name->set_name("name");
    // The three margins are the one left of the picture, the one between picture and name, and the
    // one at the right edge.
    m_name->set_size(width - side - margin * 3, 0);
    m_name->set_position(side + margin * 2, (profile_height - m_name->layout().height()) / 2);
    profile->add_child(m_name);
    add_child(profile);

    // No handler is connected to this entry here; edit() hands the button out for that.
    m_edit = make_entry("edit", profile_height);
    m_language = make_entry("language", profile_height + m_row_height);
    m_language->triggered.connect([this] {
        DialogLanguage::show();
        m_kit.close_drawer();
    });
    m_sign_out = make_entry("logout", profile_height + m_row_height * 2);
    m_sign_out->triggered.connect([this] { sign_out(); });
    m_delete = make_entry("delete", profile_height + m_row_height * 3);
    m_delete->triggered.connect([this] { ask_to_delete(); });
    update_text();
}

void SideDrawer::sign_out()
{
    m_kit.close_drawer();
    NetworkData::sign_out();
    m_kit.signed_out();
}

void SideDrawer::ask_to_delete()
{
    m_kit.close_drawer();
    // The answer comes after the drawer was closed, so the lambda holds the kit itself and not
    // this.
    DialogConfirm::show(Locale::s(Locale::t(DELETE_QUESTION), "\n"), "Delete", [&kit = m_kit] { delete_account(kit); });
}

// The kit outlives the drawer, which the answer may no longer find.
void SideDrawer::delete_account(MenuKit& kit)
{
    Popup::show(Locale::t("Loading... Please Standby."));
    // Both outcomes take the overlay down before anything else is shown; one that left it up would
    // keep the screen blocked.
    NetworkData::delete_player(
        [&kit] {
            Popup::hide();
            kit.signed_out();
        },
        [](bool refused) {
            Popup::hide();
            // A connection that failed has told the user already.
            if (refused)
                Dialog::show(Locale::s(Locale::t(DELETE_FAILED), "\n"));
        });
}

// Adds a row and its divider at `top` and returns the button so that the caller can connect it.
// The name is also part of the picture names: "edit" needs "subm_edit_off" and "subm_edit_on" in
// the kit.
std::shared_ptr<vx::Button> SideDrawer::make_entry(std::string const& name, float top)
{
    auto entry = std::make_shared<vx::Button>();
    entry->set_name(name);
    entry->set_icon(vx::ButtonState::Up, m_kit.picture("subm_" + name + "_off"));
    entry->set_icon(vx::ButtonState::Down, m_kit.picture("subm_" + name + "_on"));
    entry->set_icon_size(m_row_height * 0.6f, m_row_height * 0.6f);
    entry->set_label_style(TextStyles::body(m_row_height * 0.3f, TextStyles::WHITE));
    entry->set_content_align(vx::TextAlign::Left);
    entry->set_padding(m_row_height * 0.25f);
    entry->set_gap(m_row_height * 0.25f);
    entry->set_size(m_width, m_row_height);
    entry->set_y(top);
    add_child(entry);
    auto divider = std::make_shared<vx::Quad>(m_width, 1, DIVIDER);
    // The divider takes the last unit inside the row, so rows still follow each other at exactly
    // one row height: a row of 100 at 160 has its line at 259.
    divider->set_y(top + m_row_height - 1);
    add_child(divider);
    return entry;
}

void SideDrawer::update_text()
{
    // The labels are looked up anew on each call, so calling this after a change of language is
    // enough to bring the entries up to date.
    m_edit->set_label(Locale::t("Edit Character"));
    m_language->set_label(Locale::t("Language"));
    m_sign_out->set_label(Locale::t("Sign Out"));
    m_delete->set_label(Locale::t("Delete Account"));
}
