/*
 * Hands out pictures of drawing children from a map, with a list that orders the same keys by last
 * use. take() answers from the map or notes a miss; the caller passes the misses from
 * take_missed() through draw() and add(), after which take() can find them. One mutex guards the
 * map, the list, the misses and the byte count.
 */
#include "app/menu/AvatarPictures.h"

#include "app/util/GameUtil.h"

#include "platform/core/Log.h"

#include <exception>
#include <utility>

namespace {

std::size_t bytes_of(vx::Bitmap const& bitmap)
{
    return static_cast<std::size_t>(bitmap.stride()) * static_cast<std::size_t>(bitmap.height());
}

}

AvatarPictures::AvatarPictures(std::size_t memory_bytes)
    : m_memory_bytes(memory_bytes)
{
}

AvatarPictures::Key AvatarPictures::key_of(vx::DrawingChild const& child, int scale)
{
    return { &child.node(), child.scale_x(), child.scale_y(), scale };
}

vx::Bitmap AvatarPictures::take(vx::DrawingChild const& child, int scale)
{
    auto key = key_of(child, scale);
    {
        std::lock_guard lock(m_mutex);
        auto found = m_entries.find(key);
        if (found != m_entries.end()) {
            // Splicing moves the key to the front without a new list node, so the iterator kept in
            // the entry stays valid.
            m_uses.splice(m_uses.begin(), m_uses, found->second.use);
            return found->second.drawn.bitmap;
        }
        if (!m_drawing_missed) {
            m_missed.try_emplace(key, Drawn { child, scale, {} });
            return {};
        }
    }
    // Drawn with the lock released, so other threads can go on. Two may draw the same child at
    // once; add() keeps the first.
    std::vector<Drawn> drawn { Drawn { child, scale, {} } };
    draw(drawn);
    // Taken before add(), which moves the list away.
    auto bitmap = drawn.front().bitmap;
    add(std::move(drawn));
    return bitmap;
}

std::vector<AvatarPictures::Drawn> AvatarPictures::take_missed()
{
    std::lock_guard lock(m_mutex);
    std::vector<Drawn> missed;
    for (auto& [key, drawn] : m_missed)
        missed.push_back(std::move(drawn));
    m_missed.clear();
    return missed;
}

void AvatarPictures::draw(std::vector<Drawn>& missed)
{
    for (auto& each : missed) {
        try {
            each.bitmap = GameUtil::getBitmapFromDrawing(each.child, each.scale);
        } catch (std::exception const& error) {
            // Kept empty: the bone shows no picture, as a dressing that draws it itself would.
            vx::Log::warning("PersonalThumbnails: no picture of '" + each.child.name() + "': " + error.what());
        }
    }
}

void AvatarPictures::add(std::vector<Drawn> drawn)
{
    std::lock_guard lock(m_mutex);
    for (auto& each : drawn) {
        auto key = key_of(each.child, each.scale);
        if (m_entries.contains(key))
            continue;
        m_bytes += bytes_of(each.bitmap);
        m_uses.push_front(key);
        m_entries.emplace(key, Entry { std::move(each), m_uses.begin() });
    }
    evict();
}

void AvatarPictures::evict()
{
    // The most recently used picture stays even if it alone exceeds the budget.
    while (m_bytes > m_memory_bytes && m_uses.size() > 1) {
        auto last = m_entries.find(m_uses.back());
        m_bytes -= bytes_of(last->second.drawn.bitmap);
        m_entries.erase(last);
        m_uses.pop_back();
    }
}

std::size_t AvatarPictures::bytes() const
{
    std::lock_guard lock(m_mutex);
    return m_bytes;
}
