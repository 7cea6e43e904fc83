/*
 * Opens and looks up game sessions. Both paths derive the secret from the session id by the same
 * keyed hash, so a session found later carries the secret it was opened with.
 */
#include "server/SessionTable.h"

#include "platform/codec/Hmac.h"
#include "platform/codec/Tokens.h"

namespace vx {

SessionTable::SessionTable(Storage& storage, std::string key)
    : m_storage(storage)
    , m_key(std::move(key))
{
}

std::string SessionTable::secret_of(std::string const& session_id) const
{
    // Depends on nothing but the key and the id; changing the key or this prefix alters the secret
    // of every open session.
    return Hmac::sha1_hex(m_key, "game session " + session_id);
}

SessionTable::Session SessionTable::open(StorageTransaction& tx, std::int64_t player_id) const
{
    auto id = Tokens::random_hex(16);
    tx.replace_session(id, player_id);
    return { id, secret_of(id), player_id };
}

std::optional<SessionTable::Session> SessionTable::find(std::string const& session_id) const
{
    auto player_id = m_storage.read([&](StorageTransaction& tx) { return tx.session_player(session_id); });
    if (!player_id)
        return std::nullopt;
    return Session { session_id, secret_of(session_id), *player_id };
}

}
