#pragma once

#include "platform/codec/Bitmap.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vx {

// The device's photo gallery.
class PhotoGallery {
public:
    virtual ~PhotoGallery() = default;
    virtual bool available() const = 0;
    // done runs once the gallery has taken the picture.
    virtual void add(Bitmap const& picture, std::function<void()> done) = 0;
    // A file as it is (a sticker: WebP, animated or not), under its name and type.
    virtual void add_file(std::string const& name, std::vector<std::uint8_t> const& bytes, std::string const& mime_type,
        std::function<void()> done)
        = 0;
};

}
