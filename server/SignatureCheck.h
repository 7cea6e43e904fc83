#pragma once

#include "server/FormBody.h"
#include "server/SessionTable.h"

#include <cstdint>
#include <stdexcept>

namespace vx {

class SignatureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A signed call stands when its session is open, its hash is the HMAC-SHA1 of hashstr under the
// session's secret, hashstr holds exactly the other form variables (no more, no fewer, same
// values), and its player id is the session's player.
class SignatureCheck {
public:
    // hashstr of the largest call the input rules allow (every text and list at its limit) is
    // some 4 KiB; the form body's own limit bounds what is hashed.
    static constexpr std::size_t MAX_SIGNED_TEXT = 16 * 1024;

    explicit SignatureCheck(SessionTable const& sessions)
        : m_sessions(sessions)
    {
    }

    // The signing player's id; throws SignatureError with the reason otherwise.
    std::int64_t verify(FormBody const& form) const;

private:
    SessionTable const& m_sessions;
};

}
