#pragma once

namespace vx {

// A position in some display object's space, in stage units (y grows downward).
struct Point {
    float x { 0 };
    float y { 0 };

    bool operator==(Point const&) const = default;
};

}
