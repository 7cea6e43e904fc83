#pragma once

#include "platform/device/PhotoGallery.h"

namespace vx {

// The desktop has no photo gallery; callers save a file instead.
class UnavailablePhotoGallery final : public PhotoGallery {
public:
    bool available() const override { return false; }
    void add(Bitmap const&, std::function<void()>) override { }
};

}
