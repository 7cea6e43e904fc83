/*
 * Builds the two pieces of a greeting, a cover the size of the emoji frame and a strip along the
 * bottom edge, and takes them away again. The constructor assembles both and turns on
 * bWelcomeMode, but puts neither on a stage: that is left to whoever takes cover() and strip().
 * leave() hides them without detaching them or touching the flag.
 */
#include "app/menu/MenuWelcome.h"

#include "app/menu/MenuKit.h"
#include "app/menu/MenuState.h"
#include "app/util/Locale.h"
#include "app/util/TextStyles.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Juggler.h"
#include "platform/gfx/Quad.h"
#include "platform/gfx/Tween.h"
#include "platform/ui/Label.h"

namespace {

constexpr std::uint32_t STRIP_COLOUR = 0xE2568F;

}

MenuWelcome::MenuWelcome(MenuKit& kit)
    : m_kit(kit)
    , m_cover(std::make_shared<vx::Control>())
    , m_strip(std::make_shared<vx::Control>())
{
    float width = m_kit.width();
    float frame = m_kit.frame_height();
    m_cover->set_name("welcome");
    m_cover->set_size(width, frame);
    auto background = std::make_shared<vx::Image>(m_kit.picture("edit_bg"));
    background->set_width(width);
    background->set_height(frame);
    m_cover->add_child(background);
    // The left half; the right is where the own avatar stands.
    auto text = std::make_shared<vx::Label>(
        Locale::s(Locale::t("Welcome back!%sHow are you today?"), "\n"), TextStyles::greeting(frame / 10));
    text->set_name("text_welcome");
    // The width goes in before layout() is asked, because the wrapped lines decide the height used
    // for centring: 80 high in a frame of 384 puts the text at 152.
    text->set_size(width * 0.5f, 0);
    text->set_position(width * 0.06f, (frame - text->layout().height()) / 2);
    m_cover->add_child(text);

    float bar = m_kit.bar_height();
    m_strip->set_name("group_welcome");
    m_strip->set_size(width, bar);
    m_strip->set_y(m_kit.height() - bar);
    m_strip->add_child(std::make_shared<vx::Quad>(width, bar, STRIP_COLOUR));
    auto line
        = std::make_shared<vx::Label>(Locale::t("Start by selecting an emoji!"), TextStyles::heading(bar * 0.32f));
    line->set_name("text");
    line->set_size(width, 0);
    line->set_y((bar - line->layout().height()) / 2);
    m_strip->add_child(line);
    m_kit.state().bWelcomeMode = true;
}

void MenuWelcome::leave()
{
    m_cover->set_visible(false);
    auto& juggler = m_kit.juggler();
    // Tweens still running on the strip go first, so two of them never pull at its position.
    juggler.remove_tweens_of(m_strip.get());
    juggler.tween(m_strip.get(), SLIDE_SECONDS, vx::Transitions::ease_out)
        .move_to(*m_strip, 0, m_kit.height())
        .on_complete([strip = m_strip.get()] { strip->set_visible(false); });
}
