#pragma once

namespace vx {

// Maps the share of a tween's time gone (0..1) to the share of the way done.
using Transition = double (*)(double);

// Easing curves (cubic).
class Transitions {
public:
    static double linear(double ratio);
    static double ease_in(double ratio);
    static double ease_out(double ratio);
    static double ease_in_out(double ratio);
    // Overshoots a little before it settles.
    static double ease_out_back(double ratio);
};

}
