#pragma once

#include "server/Storage.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>

namespace vx {

// The social stand-in's short-lived grants (codes, tokens, browser sessions, one-time form
// ids), kept in storage so that any server process can finish what another began. Keys are kept
// as their SHA-256 only, so a copy of the database replays no code or token.
class SocialTickets {
public:
    SocialTickets(Storage& storage, std::int64_t max_per_owner);

    // Keeps body under key until expires_ms, counted against owner (who it was made for or by):
    // only the owner's own soonest-expiring tickets of the kind make room.
    void put(std::string const& kind, std::string const& key, std::string const& owner, nlohmann::json const& body,
        std::int64_t expires_ms, std::int64_t now_ms);
    std::optional<nlohmann::json> find(std::string const& kind, std::string const& key, std::int64_t now_ms);
    // The body, spending the ticket: of two callers taking one ticket, only one gets it.
    std::optional<nlohmann::json> take(std::string const& kind, std::string const& key, std::int64_t now_ms);
    // Drops, in one transaction, every ticket of these kinds whose owner begins with owner_prefix.
    void drop(std::initializer_list<char const*> kinds, std::string const& owner_prefix);

private:
    Storage& m_storage;
    std::int64_t m_max_per_owner;
};

}
