#pragma once

#include "platform/codec/Bitmap.h"

#include <functional>

namespace vx {

// The device's photo gallery.
class PhotoGallery {
public:
    virtual ~PhotoGallery() = default;
    virtual bool available() const = 0;
    // done runs once the gallery has taken the picture.
    virtual void add(Bitmap const& picture, std::function<void()> done) = 0;
};

}
