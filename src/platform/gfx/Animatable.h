#pragma once

#include <optional>

namespace vx {

// Something a Juggler moves forward in time.
class Animatable {
public:
    virtual ~Animatable() = default;
    virtual void advance_time(double seconds) = 0;
    // A finished animatable is taken out of its juggler after the advance that finished it.
    virtual bool is_complete() const { return false; }
    // Seconds of frame time until it next changes something: 0 while it changes every frame,
    // none while it waits for nothing. The stage sleeps until then.
    virtual std::optional<double> seconds_to_next_change() const { return 0.0; }
};

}
