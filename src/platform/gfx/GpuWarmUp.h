#pragma once

#include <span>
#include <string_view>

namespace vx {

class Stage;

// A software renderer (llvmpipe) builds the code for each kind of draw the first time it meets
// it, 10 to 30 ms each without a shader cache, and a frame that meets a new kind is late. This
// draws each kind once where no frame waits for it.
class GpuWarmUp {
public:
    // Outside a frame. Into a small render texture: a solid fill, textures with and without
    // power-of-two sides (the renderer's samplers differ by them) plain and through a colour
    // filter, and those textures in each of `blend_modes`, which must be registered
    // (std::invalid_argument otherwise); then a clear of part of the stage's back buffer, as a
    // frame's redrawn area has. The stage draws its next frame whole; the painter and GL are
    // left as they were.
    static void run(Stage& stage, std::span<std::string_view const> blend_modes);
};

}
