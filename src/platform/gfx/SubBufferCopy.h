#pragma once

#include "platform/geometry/Rect.h"

#include <optional>

struct SDL_Window;

namespace vx {

// Shows rectangles of a window's back buffer without a swap, through GLX_MESA_copy_sub_buffer.
// The back buffer is never swapped away, so it keeps every pixel drawn into it: the next frame
// draws only what changed and copies only that to the window. Mesa's software path offers it
// under X11 with GLX, which is what SDL picks there; with EGL it is not found.
class SubBufferCopy {
public:
    // For the window's current context, when it is a GLX one whose server offers the extension.
    static std::optional<SubBufferCopy> find(SDL_Window* window);

    // `area` in pixels from the top-left of a back buffer `height` pixels tall.
    void copy(Rect const& area, int height) const;

private:
    using CopyFunction = void (*)(void* display, unsigned long drawable, int x, int y, int width, int height);

    SubBufferCopy(void* display, unsigned long drawable, CopyFunction function);

    void* m_display;
    unsigned long m_drawable;
    CopyFunction m_copy;
};

}
