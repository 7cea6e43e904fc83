#pragma once

#include "platform/ui/Button.h"

// The coin balance at the top right: the coin on a pill of tiles with its end piece, and the
// shown balance (Menu::display) as a whole number, right-aligned, refreshed every frame.
// Touching it does nothing.
class CoinDisplay : public vx::Button {
public:
    CoinDisplay(float width, float height);

    // The display counts from what it shows now to `balance` over Menu::ZENY_SECONDS; a new
    // balance while it counts starts from where it got to.
    static void count_to(std::int64_t balance);

private:
    void refresh();
};
