#pragma once

#include <memory>

class MenuKit;

namespace vx {
class Control;
class Label;
}

// The welcome screen that greets the user until the first emoji is chosen: a cover over the
// emoji frame with the greeting, and a strip over the bottom tabs that says where to start.
class MenuWelcome {
public:
    static constexpr double SLIDE_SECONDS = 0.3;

    // Sets Menu::bWelcomeMode.
    explicit MenuWelcome(MenuKit& kit);

    std::shared_ptr<vx::Control> const& cover() const { return m_cover; }
    std::shared_ptr<vx::Control> const& strip() const { return m_strip; }
    // Hides the cover and slides the strip down off the screen, where it is hidden.
    void leave();

private:
    MenuKit& m_kit;
    std::shared_ptr<vx::Control> m_cover;
    std::shared_ptr<vx::Control> m_strip;
};
