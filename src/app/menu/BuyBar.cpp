/*
 * Builds a bar with a cancel and a buy button and slides it between the bottom of the menu and a
 * parked place just below it. raise() calls lower() first, so a bar that is already up goes down,
 * gets its new price there and comes back. The tabs and the done button are off while it goes
 * down, and a delayed call turns them on again.
 */
#include "app/menu/BuyBar.h"

#include "app/EmojiFrame.h"
#include "app/menu/CoinShop.h"
#include "app/menu/DialogConfirm.h"
#include "app/menu/MenuKit.h"
#include "app/menu/MenuState.h"
#include "app/util/Locale.h"
#include "app/util/TextStyles.h"
#include "platform/gfx/DelayedCall.h"
#include "platform/gfx/Juggler.h"
#include "platform/gfx/Quad.h"
#include "platform/gfx/Texture.h"
#include "platform/gfx/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TabBar.h"

namespace {

constexpr std::uint32_t PANEL = 0xF4EEF2;

// The rounded ends of the button pictures keep their width; the middle stretches.
vx::Rect stretch_middle(vx::Texture const& skin)
{
    // The ends go by the picture's height: one of 200 by 50 has ends of 20 and a middle of 160.
    float end = skin.height() * 0.4f;
    return vx::Rect { end, 0, skin.width() - 2 * end, skin.height() };
}

std::shared_ptr<vx::Button> make_button(
    MenuKit& kit, std::string const& name, std::string_view off, std::string_view on, float width, float height)
{
    auto button = std::make_shared<vx::Button>();
    button->set_name(name);
    auto up = kit.picture(off);
    button->set_skin(vx::ButtonState::Up, up);
    button->set_skin(vx::ButtonState::Down, kit.picture(on));
    // Measured on the up picture alone but used for the button as a whole, so the down picture
    // should have the same proportions.
    button->set_skin_slices(stretch_middle(*up));
    button->set_size(width, height);
    button->set_label_style(TextStyles::label(height * 0.42f));
    button->set_icon_size(height * 0.5f, height * 0.5f);
    button->set_gap(height * 0.15f);
    return button;
}

}

BuyBar::BuyBar(MenuKit& kit)
    : m_kit(kit)
{
    float width = m_kit.width();
    float height = m_kit.bar_height();
    set_name("group_buy");
    set_size(width, height);
    set_y(parked_y());
    add_child(std::make_shared<vx::Quad>(width, height, PANEL));

    // Cancel spans 0.04 to 0.48 of the width and buy 0.52 to 0.96, which leaves 0.04 at both sides
    // and between them.
    float button_width = width * 0.44f;
    float button_height = height * 0.78f;
    float top = (height - button_height) / 2;
    m_cancel = make_button(m_kit, "cancel", "btn_red_off", "btn_red_on", button_width, button_height);
    m_cancel->set_icon(vx::ButtonState::Up, m_kit.picture("btn_cross"));
    m_cancel->set_position(width * 0.04f, top);
    add_child(m_cancel);

    m_buy = make_button(m_kit, "buy", "btn_green_off", "btn_green_on", button_width, button_height);
    m_buy->set_icon(vx::ButtonState::Up, m_kit.picture("ico_zeny"));
    // "Buy" at the left; the coin and the price after it, from the right.
    m_buy->set_content_align(vx::TextAlign::Right);
    m_buy->set_padding(button_height * 0.4f);
    m_buy_caption = std::make_shared<vx::Label>(std::string(), m_buy->label_style());
    m_buy_caption->set_name("caption");
    // The caption lies on top of the button and must not take the touches meant for it.
    m_buy_caption->set_touchable(false);
    m_buy_caption->set_position(button_height * 0.4f, (button_height - m_buy_caption->layout().height()) / 2);
    m_buy->add_child(m_buy_caption);
    m_buy->set_position(width * 0.52f, top);
    add_child(m_buy);
    update_text();
}

float BuyBar::parked_y() const
{
    return m_kit.height();
}

bool BuyBar::parked() const
{
    // The position alone is not enough, as a bar at the parked height may have just begun to rise.
    return y() >= parked_y() && !moving();
}

bool BuyBar::moving() const
{
    return m_kit.juggler().has_tweens_of(this);
}

void BuyBar::raise()
{
    lower();
    // Asked after lower(), which starts a slide only if the bar was not parked. The way up then
    // waits as long as the way down takes; a parked bar rises at once.
    bool going_down = moving();
    auto& tween = m_kit.juggler().tween(this, SLIDE_SECONDS, vx::Transitions::ease_out);
    if (going_down)
        tween.set_delay(SLIDE_SECONDS);
    tween.move_to(*this, 0, parked_y() - m_kit.bar_height());
}

void BuyBar::lower()
{
    if (parked()) {
        m_buy->set_label(m_kit.state().btn_buy_new_price);
        return;
    }
    EmojiFrame::display_watermark(false);
    enable_tabs(false);
    // Also drops a delayed call left from an earlier slide, which would turn the tabs on during
    // this one.
    stop();
    m_kit.juggler()
        .tween(this, SLIDE_SECONDS, vx::Transitions::ease_out)
        .move_to(*this, 0, parked_y())
        .on_complete([this] {
            // The price changes only once the bar is down, so it does not switch in view.
            m_buy->set_label(m_kit.state().btn_buy_new_price);
            m_enable = m_kit.juggler().delayed_call(ENABLE_DELAY_SECONDS, [this] {
                m_enable.reset();
                enable_tabs(true);
            });
        });
}

void BuyBar::tell_short_of_coins(std::int64_t missing)
{
    DialogConfirm::show(
        Locale::s(Locale::t("You need %s more coins to buy this."), missing), "Buy coins", [] { CoinShop::open(); });
}

void BuyBar::stop()
{
    auto& juggler = m_kit.juggler();
    juggler.remove_tweens_of(this);
    if (m_enable)
        juggler.remove(m_enable.get());
    m_enable.reset();
}

void BuyBar::enable_tabs(bool enabled)
{
    // Either control may be absent, so each is tested on its own.
    if (m_kit.state().tab_bot)
        m_kit.state().tab_bot->set_enabled(enabled);
    if (m_kit.state().btn_done)
        m_kit.state().btn_done->set_enabled(enabled);
}

// Leaves out the price, which is the buy button's own label and is set by lower().
void BuyBar::update_text()
{
    m_buy_caption->set_text(Locale::t("Buy"));
    m_cancel->set_label(Locale::t("Cancel"));
}
