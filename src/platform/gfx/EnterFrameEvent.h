#pragma once

namespace vx {

// Sent to every object on the stage once per frame, before it is drawn.
struct EnterFrameEvent {
    // Seconds since the previous frame; after a pause, the whole time away.
    double passed_time { 0 };
};

}
