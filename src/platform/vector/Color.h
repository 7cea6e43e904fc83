#pragma once

namespace vx {

// A colour with straight (not premultiplied) alpha, each channel 0 to 1.
struct Color {
    double r { 0 };
    double g { 0 };
    double b { 0 };
    double a { 1 };

    bool operator==(Color const&) const = default;
};

}
