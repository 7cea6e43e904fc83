/*
 * Adds up the seconds given to advance_time() and fires in the first advance that reaches the
 * delay, then reports itself complete so that its juggler drops it.
 */
#pragma once

#include "platform/gfx/Animatable.h"

#include <functional>

namespace vx {

// Runs a callback once after a delay of frame time.
class DelayedCall : public Animatable {
public:
    DelayedCall(double delay, std::function<void()> callback);

    double delay() const { return m_delay; }
    bool is_complete() const override { return m_done; }
    std::optional<double> seconds_to_next_change() const override;
    void advance_time(double seconds) override;

private:
    double m_delay;
    double m_elapsed { 0 };
    bool m_done { false };
    std::function<void()> m_callback;
};

}
