#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>
#include <string>

namespace vx {

class SeedError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The demo users of the social stand-in, read from a JSON seed file:
// {"app_id": ..., "users": [{"id", "name", "email", "gender", "picture", "installed", "friends": [ids]}]}.
// Friendship goes both ways; "picture" is a PNG path beside the seed file.
class SocialSeed {
public:
    struct User {
        std::string id;
        std::string name;
        std::string email;
        std::string gender;
        std::filesystem::path picture;
        bool installed { false };
        std::set<std::string> friends;
    };

    static SocialSeed load(std::filesystem::path const& file);

    std::string const& app_id() const { return m_app_id; }
    std::map<std::string, User> const& users() const { return m_users; }
    User const* find(std::string const& id) const;

private:
    std::string m_app_id;
    std::map<std::string, User> m_users;
};

}
