#pragma once

#include "platform/gfx/Rect.h"

#include <memory>

namespace vx {
class Texture;
}

// The dialog's pictures that the program carries itself, because the dialog is up before any
// content pack is loaded. Plain shapes drawn here; they need a graphics context.
class BuiltInPictures {
public:
    // A white panel with a grey rim, 48 units square, sliced 20 / 3 / 25 from the top.
    static std::shared_ptr<vx::Texture> panel();
    // The Ok button, blue; `down` is the darker pressed form.
    static std::shared_ptr<vx::Texture> button(bool down);
    // The part of the button picture that stretches: its ends keep their width.
    static vx::Rect button_middle();
};
