#pragma once

#include "platform/codec/Bitmap.h"
#include "platform/vector/Rasteriser.h"

#include <cstddef>
#include <list>
#include <memory>
#include <optional>

namespace vx {
class DrawingChild;
class DrawingDefinition;
}

// The pictures of drawing children a mannequin rendered lately, so that a re-dress redraws only
// the items that changed. Drawings never change, so a child and the antialiasing quality name
// its picture; each entry holds its drawing, so the child cannot go away and its address be
// reused. Least recently used pictures go first once the pixels pass the budget. Main thread only.
class MannequinPictureCache {
public:
    // About a dozen full outfits at the avatar's scale.
    static constexpr std::size_t DEFAULT_BUDGET = 4 * 1024 * 1024;

    explicit MannequinPictureCache(std::size_t budget_bytes = DEFAULT_BUDGET);

    // A copy of the child's picture, if it is held; it becomes the most recently used.
    std::optional<vx::Bitmap> find(vx::DrawingChild const& child);
    void add(
        vx::DrawingChild const& child, std::shared_ptr<vx::DrawingDefinition const> drawing, vx::Bitmap const& picture);

    std::size_t bytes() const { return m_bytes; }
    std::size_t budget() const { return m_budget; }
    void set_budget(std::size_t budget_bytes);
    void clear();

private:
    struct Entry {
        vx::DrawingChild const* child;
        vx::Rasteriser::Quality quality;
        std::shared_ptr<vx::DrawingDefinition const> drawing;
        vx::Bitmap picture;
    };

    static std::size_t size_of(vx::Bitmap const& picture);
    void trim();

    std::size_t m_budget;
    std::size_t m_bytes { 0 };
    // Most recently used first.
    std::list<Entry> m_entries;
};
