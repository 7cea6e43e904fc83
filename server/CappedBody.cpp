/*
 * Stores a body's leading bytes up to `keep`, dropping the rest without an error.
 */
#include "server/CappedBody.h"

#include <algorithm>

namespace vx {

void CappedBody::reader::init(boost::optional<std::uint64_t> const& length, boost::beast::error_code& error)
{
    if (length)
        m_body.text.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(*length, m_body.keep)));
    error = {};
}

void CappedBody::reader::keep(char const* data, std::size_t size)
{
    // The inner min prevents unsigned wrap-around; 10 less 8 stored leaves 2.
    auto room = m_body.keep - std::min(m_body.keep, m_body.text.size());
    m_body.text.append(data, std::min(room, size));
}

}
