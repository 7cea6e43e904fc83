#pragma once

#include "platform/geometry/Rect.h"
#include "platform/text/TextStyle.h"
#include "platform/ui/Control.h"
#include "platform/ui/Signal.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace vx {

class Image;
class Label;
class SlicedImage;
class Texture;

enum class ButtonState { Up, Down, Disabled, SelectedUp, SelectedDown };

// A skin (picture per state, optionally sliced), an optional icon and a label. A touch that
// begins on the button and ends over it triggers it; while the touch is down over it the
// button shows its Down state. A state without its own picture borrows one: Down, Disabled and
// SelectedUp fall back to Up; SelectedDown to SelectedUp, then Down, then Up.
class Button : public Control {
public:
    Button();

    void set_skin(ButtonState state, std::shared_ptr<Texture> texture);
    // The picture a state shows, borrowed as above; null when there is none.
    std::shared_ptr<Texture> const& skin(ButtonState state) const { return pick(m_skins, state); }
    void set_skin_slices(std::optional<Rect> middle);
    // A tint 0xRRGGBB that multiplies every skin picture (not the icon or the label).
    void set_skin_color(std::uint32_t rgb);
    void set_icon(ButtonState state, std::shared_ptr<Texture> texture);
    // 0 keeps the icon's own size.
    void set_icon_size(float width, float height);

    std::string const& label() const;
    void set_label(std::string text);
    TextStyle const& label_style() const;
    void set_label_style(TextStyle style);

    // Where the icon and label sit: centred (the default), or from the left or right edge after
    // `padding`; `gap` lies between icon and label.
    void set_content_align(TextAlign align);
    void set_padding(float padding);
    void set_gap(float gap);

    bool selected() const { return m_selected; }
    void set_selected(bool value);
    ButtonState state() const;

    Signal<> triggered;

protected:
    void update() override;
    float natural_width() override;
    float natural_height() override;
    void enabled_changed() override;

private:
    static std::shared_ptr<Texture> const& pick(
        std::array<std::shared_ptr<Texture>, 5> const& pictures, ButtonState state);
    void on_touch(TouchEvent& event);
    bool over(Point global) const;

    std::array<std::shared_ptr<Texture>, 5> m_skins;
    std::array<std::shared_ptr<Texture>, 5> m_icons;
    std::optional<Rect> m_slices;
    std::uint32_t m_skin_color { 0xFFFFFF };
    float m_icon_width { 0 };
    float m_icon_height { 0 };
    TextAlign m_align { TextAlign::Center };
    float m_padding { 0 };
    float m_gap { 0 };
    bool m_selected { false };
    bool m_down { false };
    int m_touch { -1 };

    std::shared_ptr<SlicedImage> m_skin;
    std::shared_ptr<Image> m_icon;
    std::shared_ptr<Label> m_label;
};

}
