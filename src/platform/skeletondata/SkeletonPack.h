#pragma once

#include "platform/codec/Bitmap.h"
#include "platform/geometry/Point.h"
#include "platform/skeletondata/SkeletonData.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

// The parsed content of a skeleton pack: a ZIP archive with skeleton.json and its PNG pictures
// (docs/formats.md, "Skeleton pack"). Parsing checks everything an instance will rely on, so
// building and animating a skeleton of a parsed pack cannot fail.
class SkeletonPack {
public:
    struct Picture {
        std::string name;
        Bitmap bitmap;
        // The point of the picture, in pixels from its top-left corner, that sits on the bone.
        Point pivot;
    };

    static constexpr char const* DOCUMENT = "skeleton.json";
    static constexpr std::size_t MAX_SKELETONS = 256;
    static constexpr std::size_t MAX_BONES = 1024;
    static constexpr std::size_t MAX_PICTURES = 4096;
    static constexpr std::size_t MAX_ANIMATIONS = 1024;
    static constexpr std::size_t MAX_KEYFRAMES = 4096;
    static constexpr int MAX_PICTURE_SIDE = 4096;
    // All pictures of a pack together, so small files cannot unpack into a flood of pixels.
    static constexpr std::uint64_t MAX_TOTAL_PIXELS = 64u << 20;
    // Bones of one built skeleton counted with those of all its nested child skeletons.
    static constexpr std::size_t MAX_INSTANCE_BONES = 65536;
    // Largest magnitude of a position, angle or time; scales are bounded by MAX_SCALE.
    static constexpr double MAX_NUMBER = 1e6;
    static constexpr double MAX_SCALE = 1e3;
    static constexpr double MAX_FRAME_RATE = 240;

    // `name` is only used in errors. Throws SkeletonError naming the pack, the entry and the
    // place in skeleton.json of the first problem.
    static SkeletonPack parse(std::string name, std::vector<std::uint8_t> zip_bytes);

    std::string const& name() const { return m_name; }
    std::vector<Picture> const& pictures() const { return m_pictures; }
    std::vector<SkeletonData> const& skeletons() const { return m_skeletons; }
    // Poses per second the animations were made at; 0 when the pack names none (every advance
    // then shows a new pose).
    double frame_rate() const { return m_frame_rate; }
    // -1 when there is no such skeleton or picture.
    int find_skeleton(std::string_view skeleton_name) const;
    int find_picture(std::string_view picture_name) const;

private:
    friend class SkeletonPackReader;

    std::string m_name;
    std::vector<Picture> m_pictures;
    std::vector<SkeletonData> m_skeletons;
    double m_frame_rate { 0 };
};

}
