#pragma once

#include "platform/geometry/Rect.h"
#include "platform/ui/Control.h"

#include <memory>
#include <optional>

namespace vx {

class SlicedImage;
class Texture;

// A vertical bar that shows which part of a scrolled content is in view: a thumb picture
// stretched to the thumb's length, inset by the padding. It takes no touches and hides while
// everything is in view.
class SimpleScrollBar : public Control {
public:
    explicit SimpleScrollBar(std::shared_ptr<Texture> thumb);

    void set_thumb_slices(std::optional<Rect> middle);
    void set_thumb_width(float width);
    void set_padding(float padding);
    float padding() const { return m_padding; }

    // Lengths along the bar: the whole content, the part in view and how far it is scrolled.
    void set_range(float content, float viewport, float position);
    // Where the thumb lies in the bar.
    Rect thumb_rect();

protected:
    void update() override;
    float natural_width() override;

private:
    std::shared_ptr<SlicedImage> m_thumb;
    float m_thumb_width { 0 };
    float m_padding { 0 };
    float m_content { 0 };
    float m_viewport { 0 };
    float m_position { 0 };
};

}
