#pragma once

namespace vx {

// A position in some object's own space (y grows downward).
struct Point {
    double x { 0 };
    double y { 0 };

    bool operator==(Point const&) const = default;
};

}
