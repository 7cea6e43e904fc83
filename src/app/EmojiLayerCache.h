#pragma once

#include <cstddef>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace vx {
class Image;
class Texture;
}

// The emoji frame's layer pictures, one per layer name and emoji id, made on first use. Beyond
// a budget of texture bytes the least recently used pictures go, but never one that is shown
// (has a parent): the holders only borrow the pictures, and the current emoji's are always the
// most recent.
class EmojiLayerCache {
public:
    using Maker = std::function<std::shared_ptr<vx::Texture>()>;

    explicit EmojiLayerCache(std::size_t budget_bytes);

    // The cached picture of (layer, emoji), made from `make` when there is none, and counted
    // as just used. An exception from `make` leaves the cache as it was.
    std::shared_ptr<vx::Image> get(std::string_view layer, std::string_view emoji, Maker const& make);
    bool contains(std::string_view layer, std::string_view emoji) const;

    // Texture bytes of the pictures held (four per pixel).
    std::size_t bytes() const { return m_bytes; }
    std::size_t size() const { return m_entries.size(); }
    std::size_t budget() const { return m_budget; }
    void clear();

private:
    struct Entry {
        std::string layer;
        std::string emoji;
        std::shared_ptr<vx::Image> picture;
        std::size_t bytes;
    };
    using Key = std::pair<std::string, std::string>;

    void evict();

    std::size_t m_budget;
    std::size_t m_bytes { 0 };
    // Most recently used first.
    std::list<Entry> m_entries;
    std::map<Key, std::list<Entry>::iterator, std::less<>> m_index;
};
