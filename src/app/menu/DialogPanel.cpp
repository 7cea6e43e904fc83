#include "app/menu/DialogPanel.h"

#include "app/menu/BuiltInPictures.h"
#include "app/menu/Dialog.h"
#include "app/util/TextStyles.h"
#include "platform/gfx/Quad.h"
#include "platform/gfx/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/SlicedImage.h"

vx::Rect DialogPanel::add(vx::Control& view, float screen_width, float screen_height)
{
    auto blocker = std::make_shared<vx::Quad>(screen_width, screen_height, 0x000000);
    blocker->set_alpha(0.4f);
    view.add_child(blocker);

    float width = screen_width * 0.85f;
    float height = screen_height * 0.4f;
    vx::Rect place { (screen_width - width) / 2, (screen_height - height) / 2, width, height };
    auto panel = std::make_shared<vx::SlicedImage>(Dialog::DIALOG);
    panel->set_slices(vx::Rect { 0, Dialog::DIALOG_TOP, Dialog::DIALOG->width(), Dialog::DIALOG_MIDDLE });
    panel->set_size(width, height);
    panel->set_x(static_cast<float>(place.x));
    panel->set_y(static_cast<float>(place.y));
    view.add_child(panel);
    return place;
}

std::shared_ptr<vx::Button> DialogPanel::button(std::string const& name, float width, float height)
{
    auto button = std::make_shared<vx::Button>();
    button->set_name(name);
    button->set_skin(vx::ButtonState::Up, Dialog::BTN_DIALOG_OFF);
    button->set_skin(vx::ButtonState::Down, Dialog::BTN_DIALOG_ON);
    button->set_skin_slices(BuiltInPictures::button_middle(*Dialog::BTN_DIALOG_OFF));
    button->set_label_style(TextStyles::label(height * 0.45f));
    button->set_size(width, height);
    return button;
}
