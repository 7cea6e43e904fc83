#pragma once

namespace vx {

// Something a Juggler moves forward in time.
class Animatable {
public:
    virtual ~Animatable() = default;
    virtual void advance_time(double seconds) = 0;
    // A finished animatable is taken out of its juggler after the advance that finished it.
    virtual bool is_complete() const { return false; }
};

}
