#pragma once

#include "platform/ui/Control.h"

#include <cstdint>
#include <memory>

class MenuKit;

namespace vx {
class Button;
class DelayedCall;
class Label;
}

// The bar with Buy and Cancel that rises over the bottom tabs while something not owned is
// tried on; shared by the emoji tab and the wardrobe. It rests ("parked") just below the bottom
// edge. The price on Buy changes only while the bar is parked, so it never changes in view.
class BuyBar : public vx::Control {
public:
    static constexpr double SLIDE_SECONDS = 0.3;
    // After the bar is down, the tabs wait this long before they take touches again.
    static constexpr double ENABLE_DELAY_SECONDS = 0.15;

    explicit BuyBar(MenuKit& kit);

    vx::Button& buy() const { return *m_buy; }
    vx::Button& cancel() const { return *m_cancel; }
    std::shared_ptr<vx::Button> const& buy_button() const { return m_buy; }
    std::shared_ptr<vx::Button> const& cancel_button() const { return m_cancel; }

    bool parked() const;
    bool moving() const;
    // Lowers the bar first; a bar that then is on its way down comes back up after it.
    void raise();
    void lower();
    // Tells the user how many coins a refused buy lacks and offers the coin shop; the buy itself is
    // withdrawn by the tab.
    static void tell_short_of_coins(std::int64_t missing);
    // Ends the slides and the pending re-enable, without moving the bar.
    void stop();
    void update_text();

private:
    float parked_y() const;
    void enable_tabs(bool enabled);

    MenuKit& m_kit;
    std::shared_ptr<vx::Button> m_buy;
    std::shared_ptr<vx::Label> m_buy_caption;
    std::shared_ptr<vx::Button> m_cancel;
    std::shared_ptr<vx::DelayedCall> m_enable;
};
