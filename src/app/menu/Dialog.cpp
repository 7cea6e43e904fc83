/*
 * Keeps one message box with a scrolling text area and an Ok button. create builds it and
 * registers show with Notice, so messages sent there take the same path as direct calls. show sets
 * the text, measures it and then places it in the area. The functions share one record, empty
 * before create and after reset; without it show writes the message to the log, while the others
 * do nothing or answer with an empty value.
 */
#include "app/menu/Dialog.h"

#include "app/menu/DialogPanel.h"
#include "app/menu/PopUpScreen.h"
#include "app/util/Locale.h"
#include "app/util/Notice.h"
#include "app/util/TextStyles.h"
#include "platform/core/Log.h"
#include "platform/gfx/Quad.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollContainer.h"
#include "platform/ui/SimpleScrollBar.h"
#include "platform/ui/SlicedImage.h"

struct Dialog::Parts {
    PopUpScreen screen;
    std::shared_ptr<vx::ScrollContainer> area = std::make_shared<vx::ScrollContainer>(vx::ScrollDirection::Vertical);
    std::shared_ptr<vx::Label> label = std::make_shared<vx::Label>();
    std::shared_ptr<vx::Button> ok {};
    Locale::Subscription language_subscription {};
};

Dialog::State Dialog::s_state;

void Dialog::create(vx::PopUpLayer& layer, float screen_width, float screen_height)
{
    // The pictures come first, because the panel and the button below are made from them.
    DialogPanel::make_pictures();
    s_state.parts = std::make_unique<Parts>(Parts { PopUpScreen(layer, "dialog", screen_width, screen_height) });
    Notice::set_handler([](std::string const& text) { show(text); });
    auto& view = s_state.parts->screen.view();

    auto panel = DialogPanel::add(view, screen_width, screen_height);
    auto panel_x = static_cast<float>(panel.x);
    auto panel_y = static_cast<float>(panel.y);
    auto panel_width = static_cast<float>(panel.width);
    auto panel_height = static_cast<float>(panel.height);

    float area_width = panel_width * 0.8f;
    float area_height = panel_height * 0.6f;
    auto& area = *s_state.parts->area;
    area.set_name("content");
    area.set_size(area_width, area_height);
    area.set_x(panel_x + (panel_width - area_width) / 2);
    area.set_y(panel_y + panel_height * 0.08f);
    auto& label = *s_state.parts->label;
    label.set_name("message");
    label.set_style(TextStyles::message(panel_height / 14));
    label.set_size(area_width, 0);
    area.content().add_child(s_state.parts->label);
    view.add_child(s_state.parts->area);

    float button_width = panel_width * 0.4f;
    float button_height = panel_height * 0.2f;
    s_state.parts->ok = DialogPanel::button("ok", button_width, button_height);
    auto& ok = *s_state.parts->ok;
    ok.set_label(Locale::t("Ok"));
    ok.set_x(panel_x + (panel_width - button_width) / 2);
    float area_bottom = area.y() + area_height;
    // Centres Ok in the strip under the message area. In a panel 500 high the area ends at 340 and
    // the button is 100 high, so it starts at 370 with 30 free above and below.
    ok.set_y(area_bottom + (panel_y + panel_height - area_bottom - button_height) / 2);
    ok.triggered.connect([] { close(); });
    view.add_child(s_state.parts->ok);

    s_state.parts->language_subscription = Locale::subscribe([] { update_text(); }, Locale::Rank::Dialog);
}

void Dialog::show(std::string const& content)
{
    if (!s_state.parts) {
        vx::Log::warning("Dialog::show before the dialog exists: " + content);
        return;
    }
    s_state.parts->screen.show();
    auto& label = *s_state.parts->label;
    label.set_text(content);
    // Measured after the new text is set, since the height depends on how it wraps. In an area 300
    // high, a text of 100 is placed at 100 and a text of 400 at 0.
    float text_height = label.layout().height();
    float area_height = s_state.parts->area->explicit_height();
    // A short message sits in the middle; a long one starts at the top and scrolls.
    label.set_y(text_height < area_height ? (area_height - text_height) / 2 : 0);
    // The area has to take in the new content height, and a scroll position left by an earlier
    // long message must not carry over to this one.
    s_state.parts->area->invalidate();
    s_state.parts->area->scroll_to_start();
}

void Dialog::close()
{
    if (s_state.parts)
        s_state.parts->screen.hide();
}

void Dialog::initialize(std::shared_ptr<vx::SimpleScrollBar> scroll_bar)
{
    if (s_state.parts)
        s_state.parts->area->set_scroll_bar(std::move(scroll_bar));
}

void Dialog::update_text()
{
    if (s_state.parts)
        s_state.parts->ok->set_label(Locale::t("Ok"));
}

bool Dialog::is_shown()
{
    return s_state.parts && s_state.parts->screen.is_shown();
}

std::string Dialog::content()
{
    return s_state.parts ? s_state.parts->label->text() : std::string();
}

vx::Control* Dialog::view()
{
    return s_state.parts ? &s_state.parts->screen.view() : nullptr;
}

void Dialog::reset()
{
    // The order matters: the screen is hidden while it exists, Notice is reset before the parts
    // go, and the pictures are dropped last, after the controls that use them.
    close();
    Notice::reset();
    s_state = {};
    DialogPanel::reset();
}
