#pragma once

#include <cstdint>
#include <set>
#include <string>

namespace vx {

// An open social-network session. The access token is a secret: never log or show it. Only the
// social service keeps it between runs, as a phone's social library does, owner-only.
struct SocialSession {
    std::string user_id;
    std::string access_token;
    std::set<std::string> granted;
    // When the token lapses, wall-clock milliseconds since 1970 (UTC); 0 when the network said not.
    std::int64_t expires_ms { 0 };
};

}
