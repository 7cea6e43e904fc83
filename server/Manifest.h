#pragma once

#include "server/ContentFolder.h"

#include <nlohmann/json.hpp>

namespace vx {

// The content manifest "config_stream/version": every pack with its "path" tag and every
// stream with its "version" tag, as the app's boot compares them with its cache.
class Manifest {
public:
    static nlohmann::json build(ContentFolder const& content);
};

}
