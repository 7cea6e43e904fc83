#pragma once

#include <array>

namespace vx {

// A 4 x 5 colour matrix applied to every picture drawn under the filtered object, on
// straight (not premultiplied) colour in 0..1: row i gives channel i (R, G, B, A) as
// m[5i]*r + m[5i+1]*g + m[5i+2]*b + m[5i+3]*a + m[5i+4].
// Each picture is filtered as it is drawn, not the flattened group, so translucent pieces
// that overlap differ slightly from a filter over a flattened picture.
class ColorMatrixFilter {
public:
    using Values = std::array<float, 20>;

    ColorMatrixFilter() { reset(); }

    Values const& values() const { return m_values; }
    void set_values(Values const& values) { m_values = values; }
    void reset();
    // Applies other after what the filter already does.
    void concat(Values const& other);

    // -1 (black) .. 0 (unchanged) .. 1 (white): adds the value to each colour channel.
    void adjust_brightness(float value);
    // -1 (flat grey) .. 0 (unchanged) .. 1 (double): stretches the channels about mid-grey.
    void adjust_contrast(float value);
    // -1 (grey) .. 0 (unchanged) .. 1 (twice as saturated).
    void adjust_saturation(float value);

    bool is_identity() const;

private:
    Values m_values;
};

}
