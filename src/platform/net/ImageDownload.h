#pragma once

#include "platform/codec/Bitmap.h"
#include "platform/net/HttpTransport.h"

#include <functional>
#include <string>

namespace vx {

// Downloads a PNG or JPEG picture by address and decodes it.
class ImageDownload {
public:
    using Success = std::function<void(Bitmap)>;
    using Failure = std::function<void(std::string const& error)>;

    static void fetch(HttpTransport& transport, std::string const& url, Success success, Failure failure);
    // Throws CodecError for anything but PNG or JPEG bytes.
    static Bitmap decode(std::string const& bytes);
};

}
