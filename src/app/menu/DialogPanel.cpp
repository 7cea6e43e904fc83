/*
 * Builds the parts a message box is put together from: a dimming quad, a panel stretched to its
 * place, and buttons with an up and a down picture. make_pictures fills s_state with the shared
 * pictures, and add and button dereference them, so it must have run before either. add returns
 * the panel's rectangle, which add_button_pair takes to place two buttons at the panel's foot.
 */
#include "app/menu/DialogPanel.h"

#include "app/menu/BuiltInPictures.h"
#include "app/util/TextStyles.h"
#include "platform/gfx/Quad.h"
#include "platform/gfx/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/SlicedImage.h"

DialogPanel::State DialogPanel::s_state;

void DialogPanel::make_pictures()
{
    s_state.panel = BuiltInPictures::panel();
    s_state.button_off = BuiltInPictures::button(false);
    s_state.button_on = BuiltInPictures::button(true);
}

void DialogPanel::reset()
{
    s_state = {};
}

vx::Rect DialogPanel::add(vx::Control& view, float screen_width, float screen_height)
{
    auto blocker = std::make_shared<vx::Quad>(screen_width, screen_height, 0x000000);
    blocker->set_alpha(0.4f);
    view.add_child(blocker);

    float width = screen_width * 0.85f;
    float height = screen_height * 0.4f;
    vx::Rect place { (screen_width - width) / 2, (screen_height - height) / 2, width, height };
    auto panel = std::make_shared<vx::SlicedImage>(s_state.panel);
    // The rectangle spans the picture's full width, so the sides are not sliced off; the 3 rows
    // from row 20 on are the middle.
    panel->set_slices(vx::Rect { 0, PANEL_TOP, s_state.panel->width(), PANEL_MIDDLE });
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
    button->set_skin(vx::ButtonState::Up, s_state.button_off);
    button->set_skin(vx::ButtonState::Down, s_state.button_on);
    button->set_skin_slices(BuiltInPictures::button_middle(*s_state.button_off));
    button->set_label_style(TextStyles::label(height * 0.45f));
    button->set_size(width, height);
    return button;
}

std::array<std::shared_ptr<vx::Button>, 2> DialogPanel::add_button_pair(
    vx::Control& view, vx::Rect const& panel, std::string const& first, std::string const& second)
{
    auto panel_width = static_cast<float>(panel.width);
    auto panel_height = static_cast<float>(panel.height);
    float width = panel_width * 0.36f;
    float height = panel_height * 0.16f;
    // A button starts 1.35 of its own height above the panel's lower edge: on a panel 400 high it
    // is 64 high and lies at 313.6, with 22.4 free below.
    float y = static_cast<float>(panel.y) + panel_height - height * 1.35f;
    float gap = panel_width * 0.06f;
    float middle = static_cast<float>(panel.x) + panel_width / 2;
    std::array<std::shared_ptr<vx::Button>, 2> pair { button(first, width, height), button(second, width, height) };
    // Buttons and gap take 0.36 + 0.06 + 0.36 = 0.78 of the panel's width, which leaves 0.11 at
    // either side.
    pair[0]->set_position(middle - gap / 2 - width, y);
    pair[1]->set_position(middle + gap / 2, y);
    for (auto const& made : pair)
        view.add_child(made);
    return pair;
}
