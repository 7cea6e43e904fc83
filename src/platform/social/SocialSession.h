#pragma once

#include <set>
#include <string>

namespace vx {

// An open social-network session. The access token stays in memory: never log, show or store it.
struct SocialSession {
    std::string user_id;
    std::string access_token;
    std::set<std::string> granted;
};

}
