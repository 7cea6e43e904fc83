/*
 * Sells coins over two pop-up screens: a page with one button per pack and a sheet that asks for
 * confirmation. A tapped pack leaves its product id in the shared parts, Buy on the sheet looks
 * the pack up again by that id, and the purchase answers through callbacks that take the loading
 * popup away and show a message. The parts exist from create to reset; public calls outside that
 * time do nothing or answer false or null. An answer can arrive after reset, so callbacks that use
 * the parts test for them first.
 */
#include "app/menu/CoinShop.h"

#include "app/menu/Dialog.h"
#include "app/menu/DialogPanel.h"
#include "app/menu/MenuKit.h"
#include "app/menu/PopUpScreen.h"
#include "app/menu/Popup.h"
#include "app/util/Assets.h"
#include "app/util/Locale.h"
#include "app/util/TextStyles.h"
#include "app/util/network/CoinPurchase.h"
#include "platform/gfx/Quad.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"

#include <string>
#include <vector>

// create fills the first three members by position, so a new member must come after them; the
// others have their own starting values. The kit is held by reference and must live as long as the
// parts.
struct CoinShop::Parts {
    PopUpScreen page;
    PopUpScreen confirm;
    MenuKit& kit;
    std::shared_ptr<vx::Label> title = std::make_shared<vx::Label>();
    std::vector<std::shared_ptr<vx::Button>> packs {};
    std::shared_ptr<vx::Label> message = std::make_shared<vx::Label>();
    std::shared_ptr<vx::Button> buy {};
    std::shared_ptr<vx::Button> cancel {};
    // The pack the confirmation asks about.
    std::string product_id {};
    Locale::Subscription language_subscription {};
};

CoinShop::State CoinShop::s_state;

namespace {

std::shared_ptr<vx::Button> close_button(MenuKit& kit, float side)
{
    auto button = std::make_shared<vx::Button>();
    button->set_name("close");
    button->set_skin(vx::ButtonState::Up, kit.picture("btn_close_off"));
    button->set_skin(vx::ButtonState::Down, kit.picture("btn_close_on"));
    button->set_size(side, side);
    // An eighth of the side centres the button in a header 1.25 times as high: in a header of 100
    // the side is 80 and the offset 10, which leaves 10 below.
    button->set_position(side * 0.125f, side * 0.125f);
    return button;
}

std::shared_ptr<vx::Button> pack_button(MenuKit& kit, CoinPack const& pack, float width, float height)
{
    auto button = std::make_shared<vx::Button>();
    button->set_name(pack.product_id);
    button->set_skin(vx::ButtonState::Up, kit.picture("btn_done_off"));
    button->set_skin(vx::ButtonState::Down, kit.picture("btn_done_on"));
    // Dark, as on the language page: the buttons' picture is light.
    button->set_label_style(TextStyles::label(height * 0.38f, TextStyles::DARK));
    button->set_icon(vx::ButtonState::Up, kit.picture("ico_zeny"));
    button->set_icon_size(height * 0.6f, height * 0.6f);
    button->set_content_align(vx::TextAlign::Left);
    button->set_padding(height * 0.3f);
    button->set_gap(height * 0.25f);
    button->set_size(width, height);
    // The store's price at the right, clear of the coins at the left.
    auto price = std::make_shared<vx::Label>();
    price->set_name("price");
    auto style = TextStyles::label(height * 0.36f, TextStyles::DARK);
    style.align = vx::TextAlign::Right;
    price->set_style(style);
    price->set_text(pack.price);
    price->set_size(width * 0.34f, 0);
    // The price runs from 0.6 to 0.94 of the button's width and is aligned right, so prices of
    // different lengths end at the same edge.
    price->set_position(width * 0.6f, height * 0.3f);
    button->add_child(price);
    return button;
}

// The text is translated before the number goes in, so each translation decides where the number
// stands.
std::string coins_text(std::int64_t zeny)
{
    return Locale::s(Locale::t("%s coins"), zeny);
}

// Returns a pointer into the shared list, so callers use it at once and keep only the id for
// later. Null means that no pack has this id, and both callers then do nothing.
CoinPack const* find_pack(std::string const& product_id)
{
    for (auto const& pack : Assets::coin_pack_list) {
        if (pack.product_id == product_id)
            return &pack;
    }
    return nullptr;
}

}

void CoinShop::create(vx::PopUpLayer& layer, MenuKit& kit)
{
    float width = kit.width();
    float height = kit.height();
    // The record is stored before the screens are filled, because update_text at the end reads it
    // from s_state.
    s_state.parts = std::make_unique<Parts>(Parts {
        PopUpScreen(layer, "coin_shop", width, height), PopUpScreen(layer, "coin_confirm", width, height), kit });
    auto& parts = *s_state.parts;

    auto& page = parts.page.view();
    page.add_child(std::make_shared<vx::Quad>(width, height, 0xFFFFFF));
    float header_height = height / 12;
    page.add_child(std::make_shared<vx::Quad>(width, header_height, 0x3B5998));
    parts.title->set_name("title");
    parts.title->set_style(TextStyles::heading(header_height * 0.45f));
    parts.title->set_size(width, 0);
    parts.title->set_y(header_height * 0.25f);
    page.add_child(parts.title);
    auto close_page = close_button(kit, header_height * 0.8f);
    close_page->triggered.connect([] { close(); });
    page.add_child(close_page);

    float button_width = width * 0.9f;
    float button_height = height / 11;
    for (auto const& pack : Assets::coin_pack_list) {
        auto button = pack_button(kit, pack, button_width, button_height);
        // The number of buttons made so far serves as the row. With a height of 1320 the header is
        // 110 and a button 120, so the rows start at 165, 315, 465, with 30 between them.
        button->set_position((width - button_width) / 2,
            header_height * 1.5f + static_cast<float>(parts.packs.size()) * button_height * 1.25f);
        // The handler keeps the id and not the pack, so a change of the list after create leaves
        // it with no stale reference.
        button->triggered.connect([id = pack.product_id] {
            if (auto const* chosen = find_pack(id))
                confirm(*chosen);
        });
        page.add_child(button);
        parts.packs.push_back(std::move(button));
    }

    auto& sheet = parts.confirm.view();
    auto panel = DialogPanel::add(sheet, width, height);
    auto panel_x = static_cast<float>(panel.x);
    auto panel_y = static_cast<float>(panel.y);
    auto panel_width = static_cast<float>(panel.width);
    auto panel_height = static_cast<float>(panel.height);
    parts.message->set_name("message");
    parts.message->set_style(TextStyles::message(panel_height / 14));
    parts.message->set_size(panel_width * 0.8f, 0);
    parts.message->set_position(panel_x + panel_width * 0.1f, panel_y + panel_height * 0.25f);
    sheet.add_child(parts.message);
    float sheet_button_width = panel_width * 0.36f;
    float sheet_button_height = panel_height * 0.16f;
    // A panel 500 high gives buttons of 80 that start 392 down, which leaves 28 free below them.
    float button_y = panel_y + panel_height - sheet_button_height * 1.35f;
    float gap = panel_width * 0.06f;
    parts.buy = DialogPanel::button("buy", sheet_button_width, sheet_button_height);
    // The pair is centred around the gap: in a panel 500 wide, Buy covers 55 to 235 and Cancel 265
    // to 445.
    parts.buy->set_position(panel_x + panel_width / 2 - gap / 2 - sheet_button_width, button_y);
    // One Buy button serves all packs, so the id is read at the tap and not when the handler is
    // connected.
    parts.buy->triggered.connect([] {
        if (auto const* chosen = find_pack(s_state.parts->product_id))
            buy(*chosen);
    });
    sheet.add_child(parts.buy);
    parts.cancel = DialogPanel::button("cancel", sheet_button_width, sheet_button_height);
    parts.cancel->set_position(panel_x + panel_width / 2 + gap / 2, button_y);
    parts.cancel->triggered.connect([] { s_state.parts->confirm.hide(); });
    sheet.add_child(parts.cancel);

    // Sets the first texts; it needs the title, the pack buttons and both sheet buttons to exist
    // already.
    update_text();
    parts.language_subscription = Locale::subscribe([] { update_text(); });
}

void CoinShop::open()
{
    if (!s_state.parts)
        return;
    s_state.parts->page.raise();
    // The page is already up when the answer comes. The second callback is empty, so the shop
    // shows nothing for the other outcome.
    CoinPurchase::complete_pending(
        [](std::int64_t zeny) {
            if (s_state.parts)
                s_state.parts->kit.update_zeny(zeny);
        },
        [] {});
}

void CoinShop::close()
{
    if (!s_state.parts)
        return;
    // The sheet is a screen of its own: hiding only the page would leave its question standing.
    s_state.parts->confirm.hide();
    s_state.parts->page.hide();
}

void CoinShop::confirm(CoinPack const& pack)
{
    auto& parts = *s_state.parts;
    // The id must change together with the question, since Buy acts on the id and not on the text
    // shown.
    parts.product_id = pack.product_id;
    parts.message->set_text(Locale::s(Locale::t("Buy %s coins for %s?"), pack.zeny, pack.price));
    parts.confirm.raise();
}

void CoinShop::buy(CoinPack const& pack)
{
    // With the sheet gone, its Buy cannot be tapped again while this purchase runs. The loading
    // popup stays until one of the two callbacks hides it, so both must do so.
    s_state.parts->confirm.hide();
    Popup::show(Locale::t("Loading... Please Standby."));
    CoinPurchase::buy(
        pack,
        [](std::int64_t zeny) {
            Popup::hide();
            if (!s_state.parts)
                return;
            s_state.parts->kit.update_zeny(zeny);
            Dialog::show(Locale::s(Locale::t("You have bought %s coins!"), zeny));
        },
        [](CoinPurchase::Unpaid why) {
            Popup::hide();
            // A call that failed for good has told of the connection; this says what became of the coins.
            Dialog::show(why == CoinPurchase::Unpaid::Later
                    ? Locale::t("Your purchase is kept, and its coins will be added later.")
                    : Locale::t("The store did not complete the purchase."));
        });
}

void CoinShop::update_text()
{
    if (!s_state.parts)
        return;
    auto& parts = *s_state.parts;
    parts.title->set_text(Locale::t("Coin Shop"));
    // Buttons are matched to packs by index. They were made once in create, so the loop stops at
    // the shorter of the two: with five buttons and three packs, only the first three get a new
    // label.
    for (std::size_t i = 0; i < parts.packs.size() && i < Assets::coin_pack_list.size(); ++i)
        parts.packs[i]->set_label(coins_text(Assets::coin_pack_list[i].zeny));
    parts.buy->set_label(Locale::t("Buy"));
    parts.cancel->set_label(Locale::t("Cancel"));
}

bool CoinShop::is_shown()
{
    return s_state.parts && s_state.parts->page.is_shown();
}

// The parts own the page, so the pointer must not be used after reset.
vx::Control* CoinShop::view()
{
    return s_state.parts ? &s_state.parts->page.view() : nullptr;
}

vx::Control* CoinShop::confirmation()
{
    return s_state.parts ? &s_state.parts->confirm.view() : nullptr;
}

void CoinShop::reset()
{
    // The screens are hidden while they still exist; the fresh record then destroys them with
    // their buttons and the language subscription.
    close();
    s_state = {};
}
