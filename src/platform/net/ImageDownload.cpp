/*
 * Picks the decoder by the first bytes of the picture, not by its address or content type. A bad
 * status, a transport error and a decoding exception all end in the failure callback.
 */
#include "platform/net/ImageDownload.h"

#include "platform/codec/Jpeg.h"
#include "platform/codec/Png.h"

#include <span>

namespace vx {

Bitmap ImageDownload::decode(std::string const& bytes)
{
    std::span<std::uint8_t const> data(reinterpret_cast<std::uint8_t const*>(bytes.data()), bytes.size());
    // The size is tested first, so short or empty input is never read past its end.
    if (data.size() >= 8 && data[0] == 0x89 && data[1] == 'P' && data[2] == 'N' && data[3] == 'G')
        return Png::decode(data);
    if (data.size() >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
        return Jpeg::decode(data);
    throw CodecError("not a PNG or JPEG picture");
}

void ImageDownload::fetch(HttpTransport& transport, std::string const& url, Success success, Failure failure)
{
    // The address is captured by copy, because the completion runs after the caller's string may
    // be gone.
    transport.send(
        HttpRequest::get(url), [url, success = std::move(success), failure = std::move(failure)](HttpResult result) {
            if (!result.ok()) {
                if (failure)
                    failure(
                        result.replied ? "HTTP status " + std::to_string(result.status) + " for " + url : result.error);
                return;
            }
            // decode() reports bad bytes by throwing, so an HTML page sent with status 200 is
            // turned into a failure here.
            try {
                auto bitmap = decode(result.body);
                if (success)
                    success(std::move(bitmap));
            } catch (std::exception const& error) {
                if (failure)
                    failure(std::string(error.what()) + ": " + url);
            }
        });
}

}
