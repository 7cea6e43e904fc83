/*
 * Follows one touch to know whether the button is held, and lays out skin, icon and label to
 * match. Setters pass on or store their value and mark the control; update() then takes the state
 * from state(), its pictures from pick(), and places the children. on_touch() keeps the followed
 * touch in m_touch and the pressed look in m_down, and emits `triggered` on a release over the
 * button.
 */
#include "platform/ui/Button.h"

#include "platform/gfx/Image.h"
#include "platform/gfx/Stage.h"
#include "platform/gfx/Texture.h"
#include "platform/ui/Label.h"
#include "platform/ui/SlicedImage.h"

#include <algorithm>

namespace vx {

namespace {

// The enum's order is the array index. Up has to stay 0, because the natural sizes also read
// m_icons[0], and a sixth state would need larger arrays.
std::size_t slot(ButtonState state)
{
    return static_cast<std::size_t>(state);
}

}

Button::Button()
    : m_label(std::make_shared<Label>())
{
    set_covers_size(true);
    add_child(m_label);
    add_touch_listener([this](TouchEvent& event) { on_touch(event); });
}

void Button::set_skin(ButtonState state, std::shared_ptr<Texture> texture)
{
    m_skins[slot(state)] = std::move(texture);
    invalidate();
}

void Button::set_skin_color(std::uint32_t rgb)
{
    m_skin_color = rgb;
    invalidate();
}

void Button::set_skin_slices(std::optional<Rect> middle)
{
    m_slices = middle;
    invalidate();
}

void Button::set_icon(ButtonState state, std::shared_ptr<Texture> texture)
{
    m_icons[slot(state)] = std::move(texture);
    invalidate();
}

void Button::set_icon_size(float width, float height)
{
    m_icon_width = width;
    m_icon_height = height;
    invalidate();
}

std::string const& Button::label() const
{
    return m_label->text();
}

void Button::set_label(std::string text)
{
    m_label->set_text(std::move(text));
    invalidate();
}

TextStyle const& Button::label_style() const
{
    return m_label->style();
}

void Button::set_label_style(TextStyle style)
{
    m_label->set_style(style);
    invalidate();
}

void Button::set_content_align(TextAlign align)
{
    m_align = align;
    invalidate();
}

void Button::set_padding(float padding)
{
    m_padding = padding;
    invalidate();
}

void Button::set_gap(float gap)
{
    m_gap = gap;
    invalidate();
}

void Button::set_selected(bool value)
{
    if (value == m_selected)
        return;
    m_selected = value;
    invalidate();
}

// Disabled wins over selected and held, so a selected button that is disabled shows the Disabled
// picture.
ButtonState Button::state() const
{
    if (!enabled())
        return ButtonState::Disabled;
    if (m_selected)
        return m_down ? ButtonState::SelectedDown : ButtonState::SelectedUp;
    return m_down ? ButtonState::Down : ButtonState::Up;
}

// Returns a reference into the array, null when neither the state nor its fallbacks have a
// picture. With only Up and Down set, SelectedDown yields Down while SelectedUp yields Up.
std::shared_ptr<Texture> const& Button::pick(std::array<std::shared_ptr<Texture>, 5> const& pictures, ButtonState state)
{
    auto const& own = pictures[slot(state)];
    if (own || state == ButtonState::Up)
        return own;
    if (state == ButtonState::SelectedDown) {
        if (auto const& selected = pictures[slot(ButtonState::SelectedUp)])
            return selected;
        if (auto const& down = pictures[slot(ButtonState::Down)])
            return down;
    }
    return pictures[slot(ButtonState::Up)];
}

void Button::update()
{
    float width = control_width();
    float height = control_height();
    ButtonState current = state();

    if (auto const& skin = pick(m_skins, current)) {
        if (!m_skin) {
            m_skin = std::make_shared<SlicedImage>(skin);
            // Index 0 keeps the skin behind the icon and label even when it is created after them.
            add_child_at(m_skin, 0);
        }
        m_skin->set_texture(skin);
        m_skin->set_slices(m_slices);
        m_skin->set_color(m_skin_color);
        m_skin->set_size(width, height);
        m_skin->set_visible(true);
    } else if (m_skin) {
        m_skin->set_visible(false);
    }

    float icon_width = 0;
    float icon_height = 0;
    if (auto const& icon = pick(m_icons, current)) {
        if (!m_icon) {
            m_icon = std::make_shared<Image>(icon);
            add_child_at(m_icon, m_skin ? 1 : 0);
        }
        m_icon->set_texture(icon);
        m_icon->set_scale(1);
        icon_width = m_icon_width > 0 ? m_icon_width : icon->width();
        icon_height = m_icon_height > 0 ? m_icon_height : icon->height();
        // Scales are relative to the texture: one 64 wide with m_icon_width 32 gets 0.5. Each side
        // is settled alone, so giving only one changes the proportions.
        m_icon->set_scale_x(icon_width / icon->width());
        m_icon->set_scale_y(icon_height / icon->height());
        m_icon->set_visible(true);
    } else if (m_icon) {
        m_icon->set_visible(false);
    }

    float label_width = m_label->text().empty() ? 0 : m_label->control_width();
    // The gap counts only when both icon and label take up width. In a width of 200, icon 20, gap
    // 8 and label 60 make 88: centred, the icon starts at 56 and the label at 84; with padding 10
    // the icon starts at 10 for Left and at 102 for Right.
    float gap = icon_width > 0 && label_width > 0 ? m_gap : 0;
    float content = icon_width + gap + label_width;
    float x = m_align == TextAlign::Left ? m_padding
        : m_align == TextAlign::Right    ? width - m_padding - content
                                         : (width - content) / 2;
    if (m_icon)
        m_icon->set_position(x, (height - icon_height) / 2);
    m_label->set_position(x + icon_width + gap, (height - m_label->control_height()) / 2);
}

// Measured from the Up pictures whatever the state, so a press does not resize the button. An Up
// skin decides alone; without one, padding 10, icon 20, gap 8 and label 60 give 108.
float Button::natural_width()
{
    if (auto const& skin = m_skins[slot(ButtonState::Up)])
        return skin->width();
    float icon = m_icons[slot(ButtonState::Up)] ? (m_icon_width > 0 ? m_icon_width : m_icons[0]->width()) : 0;
    float label = m_label->text().empty() ? 0 : m_label->control_width();
    return 2 * m_padding + icon + label + (icon > 0 && label > 0 ? m_gap : 0);
}

float Button::natural_height()
{
    if (auto const& skin = m_skins[slot(ButtonState::Up)])
        return skin->height();
    float icon = m_icons[slot(ButtonState::Up)] ? (m_icon_height > 0 ? m_icon_height : m_icons[0]->height()) : 0;
    return std::max(icon, m_label->control_height());
}

// set_enabled() marks the control after this call, so no invalidate() is needed here. Forgetting
// the touch keeps a press begun before disabling from triggering after the button is enabled
// again.
void Button::enabled_changed()
{
    m_touch = -1;
    m_down = false;
}

// Asks the stage what is hit at the point instead of testing the rectangle, so a spot where
// another object is hit in front does not count.
bool Button::over(Point global) const
{
    Stage* on = stage();
    if (!on)
        return false;
    DisplayObject* hit = on->hit_test(global);
    return hit && contains(hit);
}

void Button::on_touch(TouchEvent& event)
{
    if (!enabled()) {
        m_touch = -1;
        return;
    }
    // A negative id means no touch is followed, and then only a Began matters. While one is
    // followed, other touches are ignored.
    if (m_touch < 0) {
        if (auto began = event.touch_on(*this, TouchPhase::Began)) {
            m_touch = began->id;
            m_down = true;
            invalidate();
        }
        return;
    }
    auto touch = event.touch_with_id(m_touch);
    if (!touch)
        return;
    if (touch->phase == TouchPhase::Moved) {
        bool down = over(touch->global);
        if (down != m_down) {
            m_down = down;
            invalidate();
        }
    } else if (touch->phase == TouchPhase::Ended) {
        bool hit = over(touch->global);
        m_touch = -1;
        m_down = false;
        invalidate();
        // Emitted last, so listeners already find the button released.
        if (hit)
            triggered.emit();
    }
}

}
