// Photo uploads arrive as multipart bodies. The input's first line is the Content-Type, the rest
// the body.
#include "server/MultipartBody.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::string_view input(reinterpret_cast<char const*>(data), size);
    auto line_end = input.find('\n');
    auto type = input.substr(0, line_end);
    auto body = line_end == std::string_view::npos ? std::string_view() : input.substr(line_end + 1);
    if (auto form = vx::MultipartBody::parse(type, body))
        form->find("image");
    return 0;
}
