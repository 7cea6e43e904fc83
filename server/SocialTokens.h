#pragma once

#include <optional>
#include <string>

namespace vx {

// Who holds a social access token: lets the game server tie its unsigned calls to the social
// user they are about.
class SocialTokens {
public:
    virtual ~SocialTokens() = default;
    // The social user id the token was given to, while it is valid.
    virtual std::optional<std::string> user_of(std::string const& access_token) = 0;
};

}
