#include "app/menu/Popup.h"

#include "platform/gfx/Image.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopUpLayer.h"

struct Popup::Parts {
    vx::PopUpLayer& layer;
    std::shared_ptr<vx::Control> view = std::make_shared<vx::Control>();
    std::shared_ptr<vx::Label> line = std::make_shared<vx::Label>();
};

std::unique_ptr<Popup::Parts> Popup::s_parts;

void Popup::create(vx::PopUpLayer& layer, float screen_width, float screen_height, StaticPictures const& pictures)
{
    auto background = std::make_shared<vx::Image>(static_picture(pictures, "popup_bg", "Popup"));
    s_parts = std::make_unique<Parts>(Parts { layer });
    auto& view = *s_parts->view;
    view.set_name("popup");
    view.set_size(screen_width, screen_height);
    background->set_width(screen_width);
    background->set_height(screen_height);
    view.add_child(background);

    vx::TextStyle style;
    style.size = screen_width / 20;
    style.bold = true;
    style.color = 0xFFFFFF;
    style.align = vx::TextAlign::Center;
    auto& line = *s_parts->line;
    line.set_name("text");
    line.set_style(style);
    line.set_size(screen_width, 0);
    line.set_y(screen_height * 0.55f);
    view.add_child(s_parts->line);
}

void Popup::show(std::string const& text)
{
    if (!s_parts)
        return;
    s_parts->line->set_text(text);
    if (!is_shown())
        s_parts->layer.add_pop_up(s_parts->view);
}

void Popup::hide()
{
    if (s_parts)
        s_parts->layer.remove_pop_up(*s_parts->view);
}

bool Popup::is_shown()
{
    return s_parts && s_parts->layer.is_pop_up(*s_parts->view);
}

std::string Popup::text()
{
    return s_parts ? s_parts->line->text() : std::string();
}

vx::Control* Popup::view()
{
    return s_parts ? s_parts->view.get() : nullptr;
}

void Popup::reset()
{
    hide();
    s_parts.reset();
}
