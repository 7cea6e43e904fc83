#pragma once

#include "platform/geometry/Rect.h"

#include <memory>
#include <string>

namespace vx {
class Button;
class Control;
}

// What the message boxes share: the dimmed screen, the built-in panel centred on it and the
// panel's buttons. The pictures are the message dialog's, so it must exist first.
class DialogPanel {
public:
    // Adds the blocker and a panel 85 % of the screen's width by 40 % of its height to `view`;
    // answers where the panel lies. The panel picture is drawn for that size: on a taller panel
    // its header band would stretch.
    static vx::Rect add(vx::Control& view, float screen_width, float screen_height);
    // A panel button with its label in a bold line a little under half its height.
    static std::shared_ptr<vx::Button> button(std::string const& name, float width, float height);
};
