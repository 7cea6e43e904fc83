/*
 * Keeps rendered pictures in a list ordered by use, with a running total of their bytes. A lookup
 * moves its entry to the front; adding a picture or lowering the budget drops entries from the
 * back until the total fits. Whatever adds or removes an entry must change m_bytes by the same
 * size, or trim() would stop at the wrong point.
 */
#include "app/MannequinPictureCache.h"

#include <algorithm>

MannequinPictureCache::MannequinPictureCache(std::size_t budget_bytes)
    : m_budget(budget_bytes)
{
}

std::optional<vx::Bitmap> MannequinPictureCache::find(vx::DrawingChild const& child)
{
    auto const quality = vx::Rasteriser::quality();
    auto found = std::find_if(m_entries.begin(), m_entries.end(),
        [&](Entry const& entry) { return entry.child == &child && entry.quality == quality; });
    if (found == m_entries.end())
        return std::nullopt;
    // Splicing relinks the entry without copying it, and found stays valid for the line below.
    m_entries.splice(m_entries.begin(), m_entries, found);
    return found->picture;
}

void MannequinPictureCache::add(
    vx::DrawingChild const& child, std::shared_ptr<vx::DrawingDefinition const> drawing, vx::Bitmap const& picture)
{
    // Such a picture would push out every other entry and then itself.
    if (size_of(picture) > m_budget)
        return;
    auto const quality = vx::Rasteriser::quality();
    std::erase_if(m_entries, [&](Entry const& entry) {
        bool const same = entry.child == &child && entry.quality == quality;
        if (same)
            m_bytes -= size_of(entry.picture);
        return same;
    });
    m_entries.push_front({ &child, quality, std::move(drawing), picture });
    m_bytes += size_of(picture);
    trim();
}

void MannequinPictureCache::set_budget(std::size_t budget_bytes)
{
    m_budget = budget_bytes;
    trim();
}

void MannequinPictureCache::clear()
{
    m_entries.clear();
    m_bytes = 0;
}

std::size_t MannequinPictureCache::size_of(vx::Bitmap const& picture)
{
    return static_cast<std::size_t>(picture.stride()) * static_cast<std::size_t>(picture.height());
}

// An emptied list has a total of 0, which no budget is below, so back() is not reached on an empty
// list.
void MannequinPictureCache::trim()
{
    while (m_bytes > m_budget) {
        m_bytes -= size_of(m_entries.back().picture);
        m_entries.pop_back();
    }
}
