#pragma once

#include "platform/codec/Bitmap.h"
#include "platform/vector/DrawingChild.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

namespace vx {
class DrawingNode;
}

// The pictures of drawing children that the personal thumbnails' avatars wear, drawn off the
// main thread. A dressing takes them from here (on the mannequins' worker pool); a child that is
// not here yet is noted and gets no picture, so the caller draws what was missed on its
// background thread, adds it and dresses again. Kept within a byte budget, least recently used
// out first.
class AvatarPictures {
public:
    static constexpr std::size_t MEMORY_BYTES = std::size_t { 24 } << 20;

    struct Drawn {
        vx::DrawingChild child;
        int scale;
        vx::Bitmap bitmap;
    };

    explicit AvatarPictures(std::size_t memory_bytes = MEMORY_BYTES);

    // Any thread: a copy of the child's picture, or an empty bitmap and the child noted (drawn
    // here and kept instead while drawing_missed is set).
    vx::Bitmap take(vx::DrawingChild const& child, int scale);
    // For a dressing that must not miss again (what it drew was pushed out meanwhile).
    void set_drawing_missed(bool value) { m_drawing_missed = value; }
    // What take() missed since the last call, each once.
    std::vector<Drawn> take_missed();
    // Any thread: the pictures of `missed`, drawn.
    static void draw(std::vector<Drawn>& missed);
    void add(std::vector<Drawn> drawn);

    std::size_t bytes() const;

private:
    using Key = std::tuple<vx::DrawingNode const*, double, double, int>;
    struct Entry {
        // Holds the node, so that no other node takes its address while it is a key.
        Drawn drawn;
        std::list<Key>::iterator use;
    };

    static Key key_of(vx::DrawingChild const& child, int scale);
    void evict();

    std::size_t m_memory_bytes;
    mutable std::mutex m_mutex;
    std::map<Key, Entry> m_entries;
    // Most recently used first.
    std::list<Key> m_uses;
    std::map<Key, Drawn> m_missed;
    std::size_t m_bytes { 0 };
    bool m_drawing_missed { false };
};
