#include "app/menu/BuiltInPictures.h"

#include "app/util/GameUtil.h"

#include "platform/gfx/Texture.h"

namespace {

// The rounded ends of the button picture, which keep their width when it stretches.
constexpr float BUTTON_END = 24;

}

std::shared_ptr<vx::Texture> BuiltInPictures::panel()
{
    return GameUtil::built_in_picture_texture("dialog_panel");
}

std::shared_ptr<vx::Texture> BuiltInPictures::button(bool down)
{
    return GameUtil::built_in_picture_texture(down ? "dialog_button_on" : "dialog_button_off");
}

vx::Rect BuiltInPictures::button_middle(vx::Texture const& button)
{
    // A picture 200 wide gives a middle from x 24, 152 wide; the picture must be wider than 48.
    return { BUTTON_END, 0, button.width() - 2 * BUTTON_END, button.height() };
}
