#pragma once

#include "server/ContentFolder.h"

#include <optional>
#include <string>
#include <string_view>

namespace vx {

// The resource server: packs at id + "_" + tag + extension and streams at "config_stream/" + id,
// both only as the content folder lists them now. Any other path is not found.
class ResourceServer {
public:
    struct Resource {
        std::string bytes;
        std::string content_type;
    };

    explicit ResourceServer(ContentFolder const& content)
        : m_content(content)
    {
    }

    // path is what follows the resource base URL, already percent-decoded.
    std::optional<Resource> find(std::string_view path) const;

private:
    ContentFolder const& m_content;
};

}
