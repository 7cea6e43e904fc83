#pragma once

#include "platform/geometry/Rect.h"
#include "platform/ui/Control.h"

#include <memory>
#include <optional>

namespace vx {

class SlicedImage;
class Texture;

// A horizontal bar: the track picture over the whole size and the fill picture over the part
// that the value (0..1) covers, from the left.
class ProgressBar : public Control {
public:
    ProgressBar(std::shared_ptr<Texture> track, std::shared_ptr<Texture> fill);

    float value() const { return m_value; }
    // Clamped to 0..1.
    void set_value(float value);
    void set_slices(std::optional<Rect> track_middle, std::optional<Rect> fill_middle);

protected:
    void update() override;
    float natural_width() override;
    float natural_height() override;

private:
    std::shared_ptr<SlicedImage> m_track;
    std::shared_ptr<SlicedImage> m_fill;
    float m_value { 0 };
};

}
