#pragma once

#include "platform/ui/Button.h"

class MenuKit;

// The coin balance at the top right: the coin on a pill of tiles with its end piece, and the
// shown balance (the menu's display) as a whole number, right-aligned, refreshed every frame.
// Touching it opens the coin shop (the menu connects it).
class CoinDisplay : public vx::Button {
public:
    static constexpr double ZENY_SECONDS = 1;

    CoinDisplay(MenuKit& kit, float width, float height);

    // The display counts from what it shows now to `balance` over ZENY_SECONDS; a new balance
    // while it counts starts from where it got to.
    void count_to(std::int64_t balance);

private:
    void refresh();

    MenuKit& m_kit;
};
