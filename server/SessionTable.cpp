#include "server/SessionTable.h"

#include "platform/codec/Tokens.h"

namespace vx {

SessionTable::Session SessionTable::open(std::int64_t player_id)
{
    Session session { Tokens::random_hex(16), Tokens::random_hex(20), player_id };
    std::lock_guard lock(m_mutex);
    if (auto previous = m_by_player.find(player_id); previous != m_by_player.end())
        m_by_id.erase(previous->second);
    m_by_player[player_id] = session.id;
    m_by_id[session.id] = session;
    return session;
}

std::optional<SessionTable::Session> SessionTable::find(std::string const& session_id) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_by_id.find(session_id);
    if (it == m_by_id.end())
        return std::nullopt;
    return it->second;
}

}
