#pragma once

#include "platform/codec/Bitmap.h"
#include "platform/geometry/Rect.h"

#include <span>
#include <vector>

namespace vx {

// A skeleton pack's pictures packed onto a few large pages, so that the bones of every skeleton
// of the pack draw from one texture and batch into few draw calls. Each picture keeps a ring of
// its own edge pixels around it, so smoothing at its edges looks as it does on its own.
class PictureAtlas {
public:
    // Pages are at most this wide and high, except for a picture larger than that on its own.
    static constexpr int PAGE_SIDE = 2048;

    struct Place {
        int page { 0 };
        // The picture's pixels on its page.
        int x { 0 };
        int y { 0 };
        int width { 0 };
        int height { 0 };
    };

    explicit PictureAtlas(std::span<Bitmap const* const> pictures);

    std::vector<Bitmap> const& pages() const { return m_pages; }
    // Hands the pages over, for a caller that makes them textures once; places and uv stay.
    std::vector<Bitmap> take_pages() { return std::move(m_pages); }
    Place const& place(int picture) const { return m_places[static_cast<std::size_t>(picture)]; }
    // The picture's part of its page, 0..1 across and down.
    Rect uv(int picture) const;

private:
    struct Size {
        int width;
        int height;
    };

    std::vector<Bitmap> m_pages;
    // Kept apart from the pages, which may be taken.
    std::vector<Size> m_page_sizes;
    std::vector<Place> m_places;
};

}
