/*
 * Shows one line of text over the picture "popup_bg" on a pop-up screen that create builds on the
 * given layer. Screen and line live together in one static record, which stays empty until create
 * has run; until then show and hide do nothing, and the queries answer false, an empty text or
 * null.
 */
#include "app/menu/Popup.h"

#include "app/menu/PopUpScreen.h"
#include "app/util/TextStyles.h"
#include "app/util/network/StillTrying.h"
#include "platform/gfx/Image.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"

struct Popup::Parts {
    PopUpScreen screen;
    std::shared_ptr<vx::Label> line = std::make_shared<vx::Label>();
};

Popup::State Popup::s_state;

void Popup::create(vx::PopUpLayer& layer, float screen_width, float screen_height, StaticPictures const& pictures)
{
    auto background = std::make_shared<vx::Image>(static_picture(pictures, "popup_bg", "Popup"));
    s_state.parts = std::make_unique<Parts>(Parts { PopUpScreen(layer, "popup", screen_width, screen_height) });
    auto& view = s_state.parts->screen.view();
    background->set_width(screen_width);
    background->set_height(screen_height);
    view.add_child(background);

    auto& line = *s_state.parts->line;
    line.set_name("text");
    line.set_style(TextStyles::heading(screen_width / 20));
    line.set_size(screen_width, 0);
    line.set_y(screen_height * 0.55f);
    view.add_child(s_state.parts->line);
    // A call that keeps the overlay up for long says so on it.
    StillTrying::set_handler([] {
        // Without this check a slow call that runs with no overlay up would raise one.
        if (is_shown())
            show(StillTrying::text());
    });
}

void Popup::show(std::string const& text)
{
    if (!s_state.parts)
        return;
    s_state.parts->line->set_text(text);
    s_state.parts->screen.show();
}

void Popup::hide()
{
    if (s_state.parts)
        s_state.parts->screen.hide();
}

bool Popup::is_shown()
{
    return s_state.parts && s_state.parts->screen.is_shown();
}

std::string Popup::text()
{
    return s_state.parts ? s_state.parts->line->text() : std::string();
}

vx::Control* Popup::view()
{
    return s_state.parts ? &s_state.parts->screen.view() : nullptr;
}

void Popup::reset()
{
    // hide works through the parts, so it has to come before the record that owns them is
    // replaced.
    hide();
    s_state = {};
}
