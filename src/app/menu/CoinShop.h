#pragma once

#include <memory>

class CoinPack;
class MenuKit;

namespace vx {
class Control;
class PopUpLayer;
}

// The coin shop: a page with the store's coin packs, reached from the coin display and from the
// message that a buy lacks coins. A tapped pack is confirmed first, as the phone's store sheet
// would ask; Buy has the store sell it and the game server pay it, and the coin display counts
// up. One instance, made by the menu.
class CoinShop {
public:
    // Needs the menu's pictures "btn_close_off", "btn_close_on", "btn_done_off", "btn_done_on"
    // and "ico_zeny"; shows on `layer`, which must outlive it. The packs are Assets::coin_pack_list.
    static void create(vx::PopUpLayer& layer, MenuKit& kit);
    // Opens the shop, above whatever is shown; a purchase still pending is redeemed first.
    static void open();
    static void close();
    static void update_text();

    static bool is_shown();
    // "coin_shop", with "title", "close" and one button per pack named by its product id (each
    // with "price"); null before create.
    static vx::Control* view();
    // "coin_confirm", with "message", "buy" and "cancel"; null before create.
    static vx::Control* confirmation();

    static void reset();

private:
    static void confirm(CoinPack const& pack);
    static void buy(CoinPack const& pack);

    struct Parts;
    // Every class-level member with its starting value; reset() assigns a fresh record.
    struct State {
        std::unique_ptr<Parts> parts;
    };
    static State s_state;
};
