#pragma once

#include "platform/codec/Bitmap.h"

#include <memory>
#include <string>
#include <string_view>

namespace vx {
class Container;
class Drawing;
class DrawingChild;
class Stage;
class Texture;
}

// Turns vector drawings into bitmaps and textures, and reads a drawn container back for sharing.
class GameUtil {
public:
    static constexpr int EMOJI_CANVAS_WIDTH = 720;
    static constexpr int EMOJI_CANVAS_HEIGHT = 384;

    // From length to 2 × length − 1 letters and digits.
    static std::string generate_random_str(int length = 24);

    // The drawing at `scale` times its size, the top-left corner of its bounds on the origin.
    // A child is drawn through its own scale as placed; a whole drawing at scale 1.
    static vx::Bitmap getBitmapFromDrawing(vx::DrawingChild const& child, int scale = 1);
    static vx::Bitmap getBitmapFromDrawing(vx::Drawing const& drawing, int scale = 1);
    static std::shared_ptr<vx::Texture> getTextureFromDrawing(vx::DrawingChild const& child, int scale = 1);
    // The pack picture registered as `name`, as a texture that keeps no copy of its pixels: they
    // are decoded from the pack again after a lost context. Null when no picture has that name;
    // throws vx::PackError when its data is damaged.
    static std::shared_ptr<vx::Texture> pack_picture_texture(std::string_view name);
    // The same for a picture the program carries itself (BuiltInFiles); throws std::runtime_error
    // when there is none of that name.
    static std::shared_ptr<vx::Texture> built_in_picture_texture(std::string_view name);

    // A template child on the 720 × 384 canvas, where it stands in the template, whose origin is
    // the canvas centre; at `scale` the canvas and the child shrink together (the thumbnails').
    static vx::Bitmap getEmojiFromDrawing(vx::DrawingChild const& child, double scale = 1);

    // The container at its own size with its clip rectangle in place, drawn into the back buffer
    // tile by tile (no tile larger than the stage) and read back. Its clip and position are put
    // back afterwards.
    static vx::Bitmap getBitmapFromContainer(vx::Container& container, vx::Stage& stage);
};
