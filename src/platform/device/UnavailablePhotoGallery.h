#pragma once

#include "platform/device/PhotoGallery.h"

namespace vx {

// The desktop has no photo gallery; callers save a file instead.
class UnavailablePhotoGallery final : public PhotoGallery {
public:
    bool available() const override { return false; }
    void add(Bitmap const&, std::function<void()>) override { }
    void add_file(
        std::string const&, std::vector<std::uint8_t> const&, std::string const&, std::function<void()>) override
    {
    }
};

}
