#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace vx {

// Open game sessions. Kept in memory only, so the signing secrets never reach the disk: after a
// restart every signed call is refused and the app logs in again.
class SessionTable {
public:
    struct Session {
        std::string id;
        std::string secret;
        std::int64_t player_id { 0 };
    };

    // A new session for the player; it replaces the player's previous one.
    Session open(std::int64_t player_id);
    std::optional<Session> find(std::string const& session_id) const;

private:
    mutable std::mutex m_mutex;
    std::map<std::string, Session> m_by_id;
    std::map<std::int64_t, std::string> m_by_player;
};

}
