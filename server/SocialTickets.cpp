/*
 * Turns JSON bodies into stored ticket rows and back, each operation in one storage transaction.
 * Keys are hashed the same way on writing and on lookup, so a ticket is found only by the exact
 * key it was put under. Callers pass the time in, and expired rows are cleared whenever a new one
 * is put.
 */
#include "server/SocialTickets.h"

#include "platform/codec/Digest.h"

namespace vx {

namespace {

std::optional<nlohmann::json> parsed(std::optional<std::string> const& body)
{
    if (!body)
        return std::nullopt;
    return nlohmann::json::parse(*body);
}

}

SocialTickets::SocialTickets(Storage& storage, std::int64_t max_per_owner)
    : m_storage(storage)
    , m_max_per_owner(max_per_owner)
{
}

void SocialTickets::put(std::string const& kind, std::string const& key, std::string const& owner,
    nlohmann::json const& body, std::int64_t expires_ms, std::int64_t now_ms)
{
    // With replace, invalid UTF-8 becomes U+FFFD where the default handler would throw.
    auto stored = body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    m_storage.write([&](StorageTransaction& tx) {
        tx.forget_expired_tickets(now_ms);
        // At a limit of 32, an owner holding 32 loses one and ends at 32 again after the put.
        for (auto count = tx.count_tickets(kind, owner); count >= m_max_per_owner; --count)
            tx.drop_soonest_ticket(kind, owner);
        tx.put_ticket(kind, Digest::sha256_hex(key), owner, stored, expires_ms);
    });
}

std::optional<nlohmann::json> SocialTickets::find(std::string const& kind, std::string const& key, std::int64_t now_ms)
{
    return parsed(
        m_storage.read([&](StorageTransaction& tx) { return tx.ticket(kind, Digest::sha256_hex(key), now_ms); }));
}

std::optional<nlohmann::json> SocialTickets::take(std::string const& kind, std::string const& key, std::int64_t now_ms)
{
    return parsed(
        m_storage.write([&](StorageTransaction& tx) { return tx.take_ticket(kind, Digest::sha256_hex(key), now_ms); }));
}

void SocialTickets::drop(std::initializer_list<char const*> kinds, std::string const& owner_prefix)
{
    m_storage.write([&](StorageTransaction& tx) {
        for (auto const* kind : kinds)
            tx.drop_tickets(kind, owner_prefix);
    });
}

}
