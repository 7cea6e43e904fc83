#pragma once

#include <memory>
#include <string>

namespace vx {
class Control;
class PopUpLayer;
}

// What the pop-up screens share: one full-screen view that shows on the modal layer while it
// is there. The screens keep their one instance and their class-level operations; each builds
// its own content into `view()`.
class PopUpScreen {
public:
    // `layer` must outlive the screen.
    PopUpScreen(vx::PopUpLayer& layer, std::string const& name, float screen_width, float screen_height);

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
};
