/*
 * Reads the demo users from a JSON file and checks them before anything is returned. Loading takes
 * two passes: the first builds each user and refuses bad or repeated ids, the second resolves
 * friend ids and makes each friendship mutual. A fault in either pass throws, so a returned seed
 * has no dangling friends.
 */
#include "server/SocialSeed.h"

#include "server/ContentFolder.h"

#include "platform/core/Json.h"

namespace vx {

// An absent key, a value of another type and an empty text all give the same error; where says
// which file or user it concerns.
static std::string required_text(nlohmann::json const& object, char const* key, std::string const& where)
{
    auto const* value = Json::find(object, key);
    if (!value || !value->is_string() || value->get_ref<std::string const&>().empty())
        throw SeedError(where + ": \"" + key + "\" must be a non-empty text");
    return value->get<std::string>();
}

SocialSeed SocialSeed::load(std::filesystem::path const& file)
{
    auto text = ContentFolder::read_file(file);
    if (!text)
        throw SeedError("social seed " + file.string() + ": cannot be read");
    auto json = Json::parse(*text);
    if (!json || !json->is_object())
        throw SeedError("social seed " + file.string() + ": not a JSON object");
    SocialSeed seed;
    seed.m_app_id = required_text(*json, "app_id", file.string());
    auto const* users = Json::find(*json, "users");
    if (!users || !users->is_array())
        throw SeedError("social seed " + file.string() + ": \"users\" must be a list");
    for (std::size_t i = 0; i < users->size(); ++i) {
        auto const& record = (*users)[i];
        // Users are named by their position, counted from 0, because the id itself may be what is
        // wrong.
        auto where = file.string() + ": user " + std::to_string(i);
        User user;
        user.id = required_text(record, "id", where);
        // Ids later serve as a URL path segment for pictures and as a folder name for photos, so
        // the check belongs here, before any use.
        if (!ContentFolder::is_plain_name(user.id))
            throw SeedError(where + ": \"id\" must be letters, digits, \"_\" or \"-\"");
        user.name = required_text(record, "name", where);
        user.email = Json::text(record, "email");
        user.gender = Json::text(record, "gender");
        auto picture = Json::text(record, "picture");
        if (!picture.empty()) {
            // Only a file beside the seed, never a path that climbs out of its folder.
            std::filesystem::path relative(picture);
            for (auto const& part : relative) {
                if (!ContentFolder::is_plain_name(part.string()))
                    throw SeedError(where + ": \"picture\" must be a plain path beside the seed");
            }
            user.picture = file.parent_path() / relative;
        }
        user.installed = Json::truth(record, "installed");
        if (auto const* friends = Json::find(record, "friends"); friends && friends->is_array()) {
            for (auto const& id : *friends)
                user.friends.insert(Json::text(id));
        }
        // A copy, because user may already be moved from when the error message below needs the
        // id.
        auto id = user.id;
        if (!seed.m_users.emplace(id, std::move(user)).second)
            throw SeedError(where + ": id \"" + id + "\" is given twice");
    }
    // Runs once all users are in the map, so a user may name a friend who is listed later in the
    // file.
    for (auto& [id, user] : seed.m_users) {
        for (auto const& friend_id : user.friends) {
            // Refusing this also means the insert below goes into another user's set, not the one
            // being walked.
            if (friend_id == id)
                throw SeedError("social seed " + file.string() + ": user " + id + " is their own friend");
            auto it = seed.m_users.find(friend_id);
            if (it == seed.m_users.end())
                throw SeedError("social seed " + file.string() + ": user " + id + " has unknown friend " + friend_id);
            // If A lists B, B gains A here. When B's turn comes, A is found and the insert back
            // into A's set changes nothing.
            it->second.friends.insert(id);
        }
    }
    return seed;
}

// The pointer leads into this seed's map, so it is good only while the seed lives; an unknown id
// gives null.
SocialSeed::User const* SocialSeed::find(std::string const& id) const
{
    auto it = m_users.find(id);
    return it == m_users.end() ? nullptr : &it->second;
}

}
