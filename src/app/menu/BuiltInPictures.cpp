/*
 * Decodes pictures embedded in the program into new textures on each call, and gives the
 * stretchable part of the button picture.
 */
#include "app/menu/BuiltInPictures.h"

#include "app/util/BuiltInFiles.h"

#include "platform/codec/Png.h"
#include "platform/gfx/Texture.h"

#include <stdexcept>
#include <string>

namespace {

// The rounded ends of the button picture, which keep their width when it stretches.
constexpr float BUTTON_END = 24;

std::shared_ptr<vx::Texture> picture(std::string_view name)
{
    // Empty bytes mean no picture has this name, so it throws here before the decoder sees them.
    auto bytes = BuiltInFiles::get(name);
    if (bytes.empty())
        throw std::runtime_error("built-in picture \"" + std::string(name) + "\" is missing from the program");
    return vx::Texture::from_bitmap(vx::Png::decode(bytes));
}

}

std::shared_ptr<vx::Texture> BuiltInPictures::panel()
{
    return picture("dialog_panel");
}

std::shared_ptr<vx::Texture> BuiltInPictures::button(bool down)
{
    return picture(down ? "dialog_button_on" : "dialog_button_off");
}

vx::Rect BuiltInPictures::button_middle(vx::Texture const& button)
{
    // A picture 200 wide gives a middle from x 24, 152 wide; the picture must be wider than 48.
    return { BUTTON_END, 0, button.width() - 2 * BUTTON_END, button.height() };
}
