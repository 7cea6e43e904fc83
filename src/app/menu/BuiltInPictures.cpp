#include "app/menu/BuiltInPictures.h"

#include "platform/codec/Bitmap.h"
#include "platform/gfx/Texture.h"

namespace {

constexpr int PANEL_SIDE = 48;
constexpr int BUTTON_WIDTH = 48;
constexpr int BUTTON_HEIGHT = 24;
constexpr int BUTTON_END = 8;

vx::Bitmap framed(int width, int height, std::uint32_t fill, std::uint32_t rim, int rim_width)
{
    vx::Bitmap bitmap(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            bool edge = x < rim_width || y < rim_width || x >= width - rim_width || y >= height - rim_width;
            bitmap.set_pixel(x, y, edge ? rim : fill);
        }
    }
    return bitmap;
}

}

std::shared_ptr<vx::Texture> BuiltInPictures::panel()
{
    return vx::Texture::from_bitmap(framed(PANEL_SIDE, PANEL_SIDE, 0xFFFFFFFF, 0x9A9A9AFF, 2));
}

std::shared_ptr<vx::Texture> BuiltInPictures::button(bool down)
{
    return vx::Texture::from_bitmap(down ? framed(BUTTON_WIDTH, BUTTON_HEIGHT, 0x2D4373FF, 0x1E2E50FF, 2)
                                         : framed(BUTTON_WIDTH, BUTTON_HEIGHT, 0x3B5998FF, 0x2D4373FF, 2));
}

vx::Rect BuiltInPictures::button_middle()
{
    return { BUTTON_END, 0, BUTTON_WIDTH - 2 * BUTTON_END, BUTTON_HEIGHT };
}
