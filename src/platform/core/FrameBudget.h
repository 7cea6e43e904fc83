#pragma once

#include "platform/core/Clock.h"

#include <optional>

namespace vx {

// Main-thread time for work that can wait (pictures made for later), taken from what a frame's
// own work leaves of the frame interval, by the loop's clock. frame_began() comes at the start of
// a frame and take() once the frame is done; between them lies the frame's own work. Steps are
// then run while has_room() holds. A frame that leaves no room gets none, except that after
// STARVED_FRAMES such frames one step goes through, so a device that never holds the rate still
// makes progress.
class FrameBudget {
public:
    static constexpr int STARVED_FRAMES = 8;

    struct Limits {
        Duration interval { 16'667 };
        // At most this much per frame, however light the frame.
        Duration most { 4'000 };
        // Kept free for what the loop does besides the frame (input, replies).
        Duration margin { 2'000 };
    };

    FrameBudget(Clock const& clock, Limits limits);

    void frame_began();
    // The frame's own work is done: the room starts here. False when no frame began since the
    // last take().
    bool take();
    // Whether another step fits; the first step of a starved frame always does.
    bool has_room();
    // The room the last take() found.
    Duration room() const { return m_room; }

private:
    Clock const& m_clock;
    Limits m_limits;
    std::optional<Duration> m_frame_start;
    Duration m_taken_at { 0 };
    Duration m_room { 0 };
    int m_starved { 0 };
    bool m_forced { false };
};

}
