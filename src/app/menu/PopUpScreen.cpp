/*
 * Builds one full-screen view and puts it on the pop-up layer or takes it off again. Whether it
 * shows is asked of the layer each time, so there is no flag here to fall out of step. The view
 * lives on while hidden and keeps its content.
 */
#include "app/menu/PopUpScreen.h"

#include "app/util/TextStyles.h"
#include "platform/gfx/Quad.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopUpLayer.h"

PopUpScreen::PopUpScreen(vx::PopUpLayer& layer, std::string const& name, float screen_width, float screen_height)
    : m_layer(layer)
    , m_view(std::make_shared<vx::Control>())
{
    m_view->set_name(name);
    m_view->set_size(screen_width, screen_height);
}

float PopUpScreen::add_header(std::shared_ptr<vx::Label> title, std::shared_ptr<vx::Button> close)
{
    float width = m_view->control_width();
    // A screen 1500 high gets a band of 100 and a button of 80, set in by 10 from the left and the
    // top.
    m_header = m_view->control_height() / 15;
    m_view->add_child(std::make_shared<vx::Quad>(width, m_header, HEADER));
    m_title = std::move(title);
    m_title->set_name("title");
    m_title->set_style(TextStyles::heading(m_view->control_height() / 40));
    m_title->set_size(width, 0);
    m_view->add_child(m_title);
    float side = m_header * 0.8f;
    close->set_size(side, side);
    close->set_position((m_header - side) / 2, (m_header - side) / 2);
    m_view->add_child(std::move(close));
    return m_header;
}

void PopUpScreen::set_title(std::string const& text)
{
    // Until add_header() has run there is no title, and the text is dropped.
    if (!m_title)
        return;
    m_title->set_text(text);
    m_title->set_y((m_header - m_title->layout().height()) / 2);
}

void PopUpScreen::show()
{
    if (!is_shown())
        raise();
}

void PopUpScreen::raise()
{
    m_layer.add_pop_up(m_view);
}

void PopUpScreen::hide()
{
    m_layer.remove_pop_up(*m_view);
}

bool PopUpScreen::is_shown() const
{
    return m_layer.is_pop_up(*m_view);
}
