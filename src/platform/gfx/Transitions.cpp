/*
 * Cubic easing curves that all run from 0 at ratio 0 to 1 at ratio 1.
 */
#include "platform/gfx/Transitions.h"

namespace vx {

double Transitions::linear(double ratio)
{
    return ratio;
}

double Transitions::ease_in(double ratio)
{
    return ratio * ratio * ratio;
}

double Transitions::ease_out(double ratio)
{
    double inverse = ratio - 1;
    return inverse * inverse * inverse + 1;
}

double Transitions::ease_in_out(double ratio)
{
    // Joins two half-size curves at 0.5: ratio 0.25 gives 0.0625 and 0.75 gives 0.9375.
    return ratio < 0.5 ? 0.5 * ease_in(ratio * 2) : 0.5 * ease_out(ratio * 2 - 1) + 0.5;
}

double Transitions::ease_out_back(double ratio)
{
    // Sets how far the curve passes 1: it peaks near 1.1 at a ratio of about 0.58.
    constexpr double overshoot = 1.70158;
    double inverse = ratio - 1;
    return inverse * inverse * ((overshoot + 1) * inverse + overshoot) + 1;
}

}
