/*
 * Gathers colour adjustments into a single matrix. Each adjust method builds its own matrix and
 * hands it to concat(), so the order of calls matters: brightness 0.2 then contrast 1 gives 2x -
 * 0.1, the reverse 2x - 0.3.
 */
#include "platform/gfx/ColorMatrixFilter.h"

namespace vx {

namespace {

constexpr ColorMatrixFilter::Values IDENTITY {
    1,
    0,
    0,
    0,
    0,
    0,
    1,
    0,
    0,
    0,
    0,
    0,
    1,
    0,
    0,
    0,
    0,
    0,
    1,
    0,
};

}

void ColorMatrixFilter::reset()
{
    m_values = IDENTITY;
}

bool ColorMatrixFilter::is_identity() const
{
    // Exact float comparison: adjustments that cancel only up to rounding do not count as
    // identity.
    return m_values == IDENTITY;
}

void ColorMatrixFilter::concat(Values const& other)
{
    // Treat both as 5 x 5 with a last row (0 0 0 0 1): result = other * current.
    Values result {};
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 5; ++col) {
            // The fifth column starts with other's own offset, which is the term the implied last
            // row would add.
            float sum = col == 4 ? other[row * 5 + 4] : 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += other[row * 5 + k] * m_values[k * 5 + col];
            result[row * 5 + col] = sum;
        }
    }
    // Stored only at the end, because every row reads the old values and other may be this
    // filter's own values().
    m_values = result;
}

void ColorMatrixFilter::adjust_brightness(float value)
{
    concat({
        1,
        0,
        0,
        0,
        value,
        0,
        1,
        0,
        0,
        value,
        0,
        0,
        1,
        0,
        value,
        0,
        0,
        0,
        1,
        0,
    });
}

void ColorMatrixFilter::adjust_contrast(float value)
{
    float s = value + 1;
    // The offset keeps 0.5 fixed: with value 1, s is 2 and o is -0.5, so 0.5 stays 0.5 and 0.75
    // becomes 1.
    float o = 0.5f * (1 - s);
    concat({
        s,
        0,
        0,
        0,
        o,
        0,
        s,
        0,
        0,
        o,
        0,
        0,
        s,
        0,
        o,
        0,
        0,
        0,
        1,
        0,
    });
}

void ColorMatrixFilter::adjust_saturation(float value)
{
    // Rec. 709 luma weights.
    float s = value + 1;
    // The weights add up to 1, so each colour row does too and greys stay unchanged. At value -1,
    // s is 0 and pure red becomes 0.2126 in all three channels.
    float r = 0.2126f * (1 - s);
    float g = 0.7152f * (1 - s);
    float b = 0.0722f * (1 - s);
    concat({
        r + s,
        g,
        b,
        0,
        0,
        r,
        g + s,
        b,
        0,
        0,
        r,
        g,
        b + s,
        0,
        0,
        0,
        0,
        0,
        1,
        0,
    });
}

}
