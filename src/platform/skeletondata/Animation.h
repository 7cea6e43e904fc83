#pragma once

#include <string>
#include <vector>

namespace vx {

// A named animation of one skeleton, as the pack defines it. Bone indices are those of the
// skeleton the animation belongs to.
class Animation {
public:
    // How a value moves from one keyframe to the next.
    enum class Curve { LINEAR, EASE };
    // X, Y and ROTATION are added to the bone's rest values; the scales multiply them.
    enum class Channel { X, Y, ROTATION, SCALE_X, SCALE_Y };

    struct Keyframe {
        float time { 0 };
        float value { 0 };
        Curve curve { Curve::LINEAR };
    };

    // Keyframes in strictly increasing time, at least one.
    struct Track {
        int bone { 0 };
        Channel channel { Channel::X };
        std::vector<Keyframe> keys;

        // Holds the first value before the first key and the last value after the last key.
        float value_at(float time) const;
    };

    // `picture` is an index into the pack's pictures, or -1 for none.
    struct PictureSwitch {
        float time { 0 };
        int picture { -1 };
    };

    // Switches in strictly increasing time, at least one.
    struct PictureTrack {
        int bone { 0 };
        std::vector<PictureSwitch> switches;

        // The picture of the last switch at or before `time`; `rest` before the first.
        int picture_at(float time, int rest) const;
    };

    std::string name;
    float duration { 0 };
    bool loop { false };
    std::vector<Track> tracks;
    std::vector<PictureTrack> picture_tracks;

    // The point of the animation shown after `time` seconds of play: a looping animation
    // starts over at its end, any other holds its last pose.
    float local_time(double time) const;
};

}
