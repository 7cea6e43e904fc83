/*
 * Puts one view on the pop-up layer and takes it off again; the layer is asked each time whether
 * it is there, so no flag has to be kept in step.
 */
#include "app/menu/PopUpScreen.h"

#include "platform/ui/Control.h"
#include "platform/ui/PopUpLayer.h"

PopUpScreen::PopUpScreen(vx::PopUpLayer& layer, std::string const& name, float screen_width, float screen_height)
    : m_layer(layer)
    , m_view(std::make_shared<vx::Control>())
{
    m_view->set_name(name);
    m_view->set_size(screen_width, screen_height);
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
