/*
 * Shows a page with one button per entry of LANGUAGES and a checkbox icon on each that marks the
 * current language. A tap changes the language through Locale and then sets the icons again, while
 * the title follows through the language subscription. Buttons and LANGUAGES share their index,
 * which tick relies on. create must come first; until then the other functions do nothing or
 * answer false or null.
 */
#include "app/menu/DialogLanguage.h"

#include "app/menu/PopUpScreen.h"
#include "app/util/Locale.h"
#include "app/util/TextStyles.h"
#include "platform/gfx/Quad.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"

#include <string>

// create fills the screen and the two checkbox pictures by position, so they must stay the first
// members and in this order.
struct DialogLanguage::Parts {
    PopUpScreen screen;
    std::shared_ptr<vx::Texture> ticked;
    std::shared_ptr<vx::Texture> unticked;
    std::shared_ptr<vx::Label> title = std::make_shared<vx::Label>();
    std::array<std::shared_ptr<vx::Button>, LANGUAGES.size()> buttons {};
    Locale::Subscription language_subscription {};
};

DialogLanguage::State DialogLanguage::s_state;

void DialogLanguage::create(
    vx::PopUpLayer& layer, float screen_width, float screen_height, StaticPictures const& pictures)
{
    // Refers to the caller's `pictures` and so must not outlive this call; only the textures it
    // returns are kept.
    auto picture = [&](std::string_view name) { return static_picture(pictures, name, "DialogLanguage"); };
    // Built in a local and stored only when complete, because tick uses every entry of the button
    // array and would meet null pointers in a half-filled one.
    auto parts = std::make_unique<Parts>(Parts { PopUpScreen(layer, "dialog_language", screen_width, screen_height),
        picture("ico_checkbox_tick"), picture("ico_checkbox") });
    auto close_off = picture("btn_close_off");
    auto close_on = picture("btn_close_on");
    auto done_off = picture("btn_done_off");
    auto done_on = picture("btn_done_on");

    auto& view = parts->screen.view();
    view.add_child(std::make_shared<vx::Quad>(screen_width, screen_height, PopUpScreen::GROUND));

    auto close_button = std::make_shared<vx::Button>();
    close_button->set_name("close");
    close_button->set_skin(vx::ButtonState::Up, close_off);
    close_button->set_skin(vx::ButtonState::Down, close_on);
    close_button->triggered.connect([] { close(); });
    float header_height = parts->screen.add_header(parts->title, close_button);

    float button_width = screen_width * 0.9f;
    float button_height = screen_height / 11;
    // Dark, as on the share buttons: the buttons' picture is light.
    auto label_style = TextStyles::label(button_height * 0.4f, TextStyles::DARK);
    for (std::size_t i = 0; i < LANGUAGES.size(); ++i) {
        auto button = std::make_shared<vx::Button>();
        // A copy, which the touch handler below captures by value, since the handler outlives this
        // loop.
        std::string code(LANGUAGES[i].code);
        button->set_name(code);
        button->set_skin(vx::ButtonState::Up, done_off);
        button->set_skin(vx::ButtonState::Down, done_on);
        button->set_label_style(label_style);
        // The label does not go through Locale::t, so it reads the same in every language and
        // update_text can leave it alone.
        button->set_label(std::string(LANGUAGES[i].label));
        button->set_content_align(vx::TextAlign::Left);
        button->set_padding(button_height * 0.3f);
        button->set_gap(button_height * 0.25f);
        button->set_icon_size(button_height * 0.5f, button_height * 0.5f);
        button->set_size(button_width, button_height);
        button->set_x((screen_width - button_width) / 2);
        // With buttons 100 high, the first starts 40 below the header and each next one 125
        // further down, which leaves 25 between them.
        button->set_y(header_height + button_height * 0.4f + static_cast<float>(i) * button_height * 1.25f);
        button->triggered.connect([code] {
            // The change comes first, because tick compares each code with
            // Locale::current_language.
            Locale::change(code);
            tick();
        });
        // The view takes its share of the button before the move below empties the local pointer.
        view.add_child(button);
        parts->buttons[i] = std::move(button);
    }
    s_state.parts = std::move(parts);
    update_text();
    tick();
    s_state.parts->language_subscription = Locale::subscribe([] { update_text(); }, Locale::Rank::DialogLanguage);
}

void DialogLanguage::show()
{
    if (!s_state.parts)
        return;
    // The language may have changed elsewhere since the page was last shown, so the ticks are set
    // again.
    tick();
    s_state.parts->screen.raise();
}

void DialogLanguage::close()
{
    if (s_state.parts)
        s_state.parts->screen.hide();
}

void DialogLanguage::tick()
{
    if (!s_state.parts)
        return;
    // If no code equals the current language, every button gets the empty checkbox.
    for (std::size_t i = 0; i < LANGUAGES.size(); ++i)
        s_state.parts->buttons[i]->set_icon(vx::ButtonState::Up,
            LANGUAGES[i].code == Locale::current_language ? s_state.parts->ticked : s_state.parts->unticked);
}

void DialogLanguage::update_text()
{
    if (s_state.parts)
        s_state.parts->screen.set_title(Locale::t("Language"));
}

bool DialogLanguage::is_shown()
{
    return s_state.parts && s_state.parts->screen.is_shown();
}

vx::Control* DialogLanguage::view()
{
    return s_state.parts ? &s_state.parts->screen.view() : nullptr;
}

void DialogLanguage::reset()
{
    // Hides the page while its screen still exists; the fresh record then destroys the buttons and
    // the subscription.
    close();
    s_state = {};
}
