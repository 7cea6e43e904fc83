#pragma once

#include <optional>
#include <string>

namespace vx {

// What the game server asks of the social network: who holds a social access token (its
// unsigned calls stand only for the social user they are about), and who is whose friend.
class SocialGraph {
public:
    virtual ~SocialGraph() = default;
    // The social user id the token was given to, while it is valid.
    virtual std::optional<std::string> user_of(std::string const& access_token) = 0;
    // True when the two are friends on the social network; nobody is their own friend.
    virtual bool is_friend(std::string const& user_id, std::string const& other_id) const = 0;
    // The user's account with the app is gone: the network drops every grant the app holds for
    // them (tokens, codes, browser sessions, open dialogs) and the photos the app posted.
    virtual void forget_user(std::string const& user_id) = 0;
};

}
