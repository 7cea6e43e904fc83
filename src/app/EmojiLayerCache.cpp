/*
 * Holds pictures in a list ordered by use, with a map from (layer, emoji) to list positions and a
 * running byte total. A hit moves to the front; a miss makes the texture, enters it in both
 * containers and trims from the back. List, map and total must change together, because the map
 * stores iterators into the list.
 */
#include "app/EmojiLayerCache.h"

#include "platform/gfx/Image.h"
#include "platform/gfx/Texture.h"

#include <iterator>

EmojiLayerCache::EmojiLayerCache(std::size_t budget_bytes)
    : m_budget(budget_bytes)
{
}

std::shared_ptr<vx::Image> EmojiLayerCache::get(std::string_view layer, std::string_view emoji, Maker const& make)
{
    Key key { std::string(layer), std::string(emoji) };
    if (auto found = m_index.find(key); found != m_index.end()) {
        // Splicing relinks the node without invalidating iterators, so the one stored in the index
        // stays valid.
        m_entries.splice(m_entries.begin(), m_entries, found->second);
        return found->second->picture;
    }
    auto texture = make();
    auto picture = std::make_shared<vx::Image>(texture);
    auto bytes
        = static_cast<std::size_t>(texture->pixel_width()) * static_cast<std::size_t>(texture->pixel_height()) * 4;
    m_entries.push_front(Entry { key.first, key.second, picture, bytes });
    m_index.emplace(std::move(key), m_entries.begin());
    m_bytes += bytes;
    evict();
    return picture;
}

bool EmojiLayerCache::contains(std::string_view layer, std::string_view emoji) const
{
    return m_index.contains(Key { std::string(layer), std::string(emoji) });
}

void EmojiLayerCache::clear()
{
    m_index.clear();
    m_entries.clear();
    m_bytes = 0;
}

void EmojiLayerCache::evict()
{
    // The newest entry stays whatever the budget: it is about to be shown.
    for (auto it = m_entries.end(); m_bytes > m_budget && std::prev(it) != m_entries.begin();) {
        --it;
        // A shown picture is skipped but still counted, so the total can remain above the budget.
        if (it->picture->parent())
            continue;
        m_bytes -= it->bytes;
        m_index.erase(Key { it->layer, it->emoji });
        it = m_entries.erase(it);
    }
}
