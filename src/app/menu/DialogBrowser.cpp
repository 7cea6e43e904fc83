/*
 * Shows the address of a page that no browser could open, with a button to try again and one to
 * give up. The address arrives through the page handler set on Notice, and the two buttons pass
 * the user's choice to the social service. A non-empty address raises the screen and an empty one
 * hides it, so the sender of the notice controls both. All parts hang on one static pointer, null
 * before create and after reset.
 */
#include "app/menu/DialogBrowser.h"

#include "app/menu/DialogPanel.h"
#include "app/menu/PopUpScreen.h"
#include "app/util/Locale.h"
#include "app/util/Notice.h"
#include "app/util/Services.h"
#include "app/util/TextStyles.h"
#include "platform/social/SocialService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"

struct DialogBrowser::Parts {
    PopUpScreen screen;
    std::shared_ptr<vx::Label> message = std::make_shared<vx::Label>();
    std::shared_ptr<vx::Label> address = std::make_shared<vx::Label>();
    std::shared_ptr<vx::Button> retry {};
    std::shared_ptr<vx::Button> cancel {};
    Locale::Subscription language_subscription {};
};

std::unique_ptr<DialogBrowser::Parts> DialogBrowser::s_parts;

void DialogBrowser::create(vx::PopUpLayer& layer, float screen_width, float screen_height)
{
    s_parts = std::make_unique<Parts>(Parts { PopUpScreen(layer, "dialog_browser", screen_width, screen_height) });
    Notice::set_page_handler([](std::string const& address) { show(address); });
    auto& view = s_parts->screen.view();
    auto panel = DialogPanel::add(view, screen_width, screen_height);
    auto panel_x = static_cast<float>(panel.x);
    auto panel_y = static_cast<float>(panel.y);
    auto panel_width = static_cast<float>(panel.width);
    auto panel_height = static_cast<float>(panel.height);

    float text_width = panel_width * 0.8f;
    float text_x = panel_x + (panel_width - text_width) / 2;
    auto& message = *s_parts->message;
    message.set_name("message");
    message.set_style(TextStyles::message(panel_height / 22));
    message.set_size(text_width, 0);
    message.set_position(text_x, panel_y + panel_height * 0.08f);
    view.add_child(s_parts->message);
    // A long address has no spaces: it breaks wherever the line is full.
    auto& address = *s_parts->address;
    address.set_name("address");
    address.set_style(TextStyles::message(panel_height / 32));
    address.set_size(text_width, 0);
    // Only x is set here; update_text sets y once it knows the height of the message above.
    address.set_x(text_x);
    view.add_child(s_parts->address);

    auto [retry_button, cancel_button] = DialogPanel::add_button_pair(view, panel, "retry", "cancel");
    s_parts->retry = retry_button;
    s_parts->retry->triggered.connect([] { retry(); });
    s_parts->cancel = cancel_button;
    s_parts->cancel->triggered.connect([] { cancel(); });

    // Must come after both texts and both buttons are made, as it touches all four.
    update_text();
    s_parts->language_subscription = Locale::subscribe([] { update_text(); });
}

void DialogBrowser::show(std::string const& address)
{
    // reset does not take the page handler back from Notice, so a call can still arrive here
    // without parts.
    if (!s_parts)
        return;
    if (address.empty())
        return s_parts->screen.hide();
    s_parts->address->set_text(address);
    s_parts->screen.raise();
}

void DialogBrowser::retry()
{
    // When the service returns false the screen stays, so the address can still be read and opened
    // by hand.
    if (s_parts && Services::social().reopen_page())
        s_parts->screen.hide();
}

void DialogBrowser::cancel()
{
    if (!s_parts)
        return;
    // Hidden before the service is told, so that if giving up the page leads to another show, this
    // hide does not undo it.
    s_parts->screen.hide();
    Services::social().abandon_page();
}

void DialogBrowser::update_text()
{
    if (!s_parts)
        return;
    auto& message = *s_parts->message;
    // The line break fills the placeholder after translation, so the key holds no newline. The
    // factor below leaves a quarter of the message's height as a gap: a message at 40 and 80 high
    // puts the address at 140.
    message.set_text(Locale::s(Locale::t(MESSAGE), "\n"));
    // The address follows the message, whose height the language decides.
    s_parts->address->set_y(message.y() + message.layout().height() * 1.25f);
    s_parts->retry->set_label(Locale::t("Retry"));
    s_parts->cancel->set_label(Locale::t("Cancel"));
}

bool DialogBrowser::is_shown()
{
    return s_parts && s_parts->screen.is_shown();
}

std::string DialogBrowser::address()
{
    return s_parts ? s_parts->address->text() : std::string();
}

vx::Control* DialogBrowser::view()
{
    return s_parts ? &s_parts->screen.view() : nullptr;
}

void DialogBrowser::reset()
{
    if (s_parts)
        s_parts->screen.hide();
    s_parts.reset();
}
