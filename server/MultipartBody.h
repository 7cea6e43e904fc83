#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace vx {

// A multipart/form-data body (RFC 7578), as a photo upload sends it: each part by the name its
// Content-Disposition gives, with its file name when it has one. The first part of a name counts.
class MultipartBody {
public:
    struct Part {
        std::string content;
        std::string filename;
    };
    static constexpr std::size_t MAX_PARTS = 64;
    static constexpr std::size_t MAX_PART_HEAD_BYTES = 16 * 1024;

    // nullopt unless content_type is multipart/form-data with a boundary and the body is whole.
    static std::optional<MultipartBody> parse(std::string_view content_type, std::string_view body);
    // The value of a parameter of a header value such as `form-data; name="image"`; nullopt when absent.
    static std::optional<std::string> parameter(std::string_view header_value, std::string_view name);

    Part const* find(std::string const& name) const;

private:
    std::map<std::string, Part> m_parts;
};

}
