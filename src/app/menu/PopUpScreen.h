#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace vx {
class Button;
class Control;
class Label;
class PopUpLayer;
}

// What the pop-up screens share: one full-screen view that shows on the modal layer while it
// is there. The screens keep their one instance and their class-level operations; each builds
// its own content into `view()`.
class PopUpScreen {
public:
    // The band across the top of the full-screen pop-ups and the light ground under it.
    static constexpr std::uint32_t HEADER = 0xE2568F;
    static constexpr std::uint32_t GROUND = 0xF7F2F5;

    // `layer` must outlive the screen.
    PopUpScreen(vx::PopUpLayer& layer, std::string const& name, float screen_width, float screen_height);

    // The header every full-screen pop-up shows the same: a band 1/15 of the screen high, its
    // title in bold white, centred, and the close button (skinned by the caller) at its left.
    // Answers the band's height.
    float add_header(std::shared_ptr<vx::Label> title, std::shared_ptr<vx::Button> close);
    // The header's title, centred again on the band.
    void set_title(std::string const& text);

    // Shown again, it keeps its place among the pop-ups.
    void show();
    // Shown again, it comes above the pop-ups added after it.
    void raise();
    // Nothing happens when it is not shown.
    void hide();
    bool is_shown() const;
    vx::Control& view() { return *m_view; }
    std::shared_ptr<vx::Control> const& shared_view() const { return m_view; }

private:
    vx::PopUpLayer& m_layer;
    std::shared_ptr<vx::Control> m_view;
    std::shared_ptr<vx::Label> m_title;
    float m_header { 0 };
};
