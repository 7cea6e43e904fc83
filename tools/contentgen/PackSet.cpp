/*
 * Keeps one PackSource per name, because constructing a second would empty the folder the first
 * had filled.
 */
#include "tools/contentgen/PackSet.h"

namespace vx {

PackSource& PackSet::pack(std::string const& name)
{
    auto& slot = m_packs[name];
    if (!slot)
        slot = std::make_unique<PackSource>(m_root / name);
    return *slot;
}

void PackSet::finish() const
{
    for (auto const& [name, pack] : m_packs)
        pack->finish();
}

}
