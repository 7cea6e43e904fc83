/*
 * Asks one question and runs a stored callback if the user goes ahead. show keeps the callback and
 * the button's English text; the confirm button takes the callback out, hides the screen and runs
 * it, while cancel drops it. The text is kept untranslated so that update_text can translate it
 * again for a new language.
 */
#include "app/menu/DialogConfirm.h"

#include "app/menu/DialogPanel.h"
#include "app/menu/PopUpScreen.h"
#include "app/util/Locale.h"
#include "app/util/TextStyles.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"

struct DialogConfirm::Parts {
    PopUpScreen screen;
    std::shared_ptr<vx::Label> message = std::make_shared<vx::Label>();
    std::shared_ptr<vx::Button> confirm {};
    std::shared_ptr<vx::Button> cancel {};
    std::string confirm_text {};
    std::function<void()> confirmed {};
    Locale::Subscription language_subscription {};
};

std::unique_ptr<DialogConfirm::Parts> DialogConfirm::s_parts;

void DialogConfirm::create(vx::PopUpLayer& layer, float screen_width, float screen_height)
{
    s_parts = std::make_unique<Parts>(Parts { PopUpScreen(layer, "dialog_confirm", screen_width, screen_height) });
    auto& view = s_parts->screen.view();
    auto panel = DialogPanel::add(view, screen_width, screen_height);
    auto panel_width = static_cast<float>(panel.width);
    auto panel_height = static_cast<float>(panel.height);
    float text_width = panel_width * 0.8f;
    auto& message = *s_parts->message;
    message.set_name("message");
    message.set_style(TextStyles::message(panel_height / 20));
    message.set_size(text_width, 0);
    message.set_position(static_cast<float>(panel.x) + (panel_width - text_width) / 2,
        static_cast<float>(panel.y) + panel_height * 0.1f);
    view.add_child(s_parts->message);

    auto [confirm, cancel] = DialogPanel::add_button_pair(view, panel, "confirm", "cancel");
    s_parts->confirm = confirm;
    s_parts->cancel = cancel;
    confirm->triggered.connect([] {
        // Taken out of the parts before it runs, because the callback may itself ask a new
        // question through show, or call reset. Run in place, it could be overwritten or destroyed
        // while still executing.
        auto confirmed = std::move(s_parts->confirmed);
        s_parts->screen.hide();
        if (confirmed)
            confirmed();
    });
    cancel->triggered.connect([] { DialogConfirm::cancel(); });
    s_parts->language_subscription = Locale::subscribe([] { update_text(); });
}

void DialogConfirm::show(std::string const& message, std::string const& confirm, std::function<void()> confirmed)
{
    // Without the parts the question is dropped and `confirmed` never runs.
    if (!s_parts)
        return;
    s_parts->message->set_text(message);
    s_parts->confirm_text = confirm;
    // Replaces the callback of a question still open, which then never runs.
    s_parts->confirmed = std::move(confirmed);
    update_text();
    s_parts->screen.raise();
}

void DialogConfirm::cancel()
{
    if (!s_parts)
        return;
    // Dropping the callback also releases whatever it captured, now and not at the next question.
    s_parts->confirmed = {};
    s_parts->screen.hide();
}

void DialogConfirm::update_text()
{
    if (!s_parts)
        return;
    s_parts->confirm->set_label(Locale::t(s_parts->confirm_text));
    s_parts->cancel->set_label(Locale::t("Cancel"));
}

bool DialogConfirm::is_shown()
{
    return s_parts && s_parts->screen.is_shown();
}

vx::Control* DialogConfirm::view()
{
    return s_parts ? &s_parts->screen.view() : nullptr;
}

void DialogConfirm::reset()
{
    // A callback still waiting is destroyed with the parts and does not run.
    if (s_parts)
        s_parts->screen.hide();
    s_parts.reset();
}
