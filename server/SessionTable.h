#pragma once

#include "server/Storage.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vx {

// Open game sessions, kept in storage so that every server process on one database accepts a
// session any of them opened, and a restart loses none. Only ids and players are stored: a
// session's signing secret is derived from its id under the server's session key, so a copy of
// the database alone cannot sign a call.
class SessionTable {
public:
    struct Session {
        std::string id;
        std::string secret;
        std::int64_t player_id { 0 };
    };

    SessionTable(Storage& storage, std::string key);

    // A new session for the player, written through tx; it replaces the player's previous one.
    Session open(StorageTransaction& tx, std::int64_t player_id) const;
    std::optional<Session> find(std::string const& session_id) const;

private:
    std::string secret_of(std::string const& session_id) const;

    Storage& m_storage;
    std::string m_key;
};

}
