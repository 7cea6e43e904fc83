#pragma once

#include "platform/geometry/Rect.h"

#include <memory>

namespace vx {
class Texture;
}

// The dialog's pictures that the program carries itself, because the dialog is up before any
// content pack is loaded. They need a graphics context.
class BuiltInPictures {
public:
    static std::shared_ptr<vx::Texture> panel();
    // The Ok button; `down` is the pressed form.
    static std::shared_ptr<vx::Texture> button(bool down);
    // The part of the button picture that stretches: its ends keep their width.
    static vx::Rect button_middle(vx::Texture const& button);
};
