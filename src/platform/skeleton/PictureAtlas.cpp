/*
 * Packs pictures onto pages in three passes: it picks a page width and gives each picture a place
 * on a shelf, allocates the pages once their heights are known, then copies the pixels in. Places
 * are stored by the picture's index in the given span, whatever order they were packed in. uv()
 * divides a place by its page's recorded size, so it does not need the page bitmaps.
 */
#include "platform/skeleton/PictureAtlas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

namespace vx {

namespace {

// Each picture brings its own ring, so two pictures side by side are two pixels apart.
constexpr int PADDING = 1;

// Copies the picture with its edge pixels repeated once all round.
void copy_extruded(Bitmap const& picture, Bitmap& page, int x, int y)
{
    int const width = picture.width();
    int const height = picture.height();
    for (int row = -PADDING; row < height + PADDING; ++row) {
        // Rows -1 and height are clamped to the first and last row, so the rows above and below
        // the picture repeat its edges, corners included.
        std::uint8_t const* source = picture.row(std::clamp(row, 0, height - 1));
        std::uint8_t* target = page.row(y + row) + static_cast<std::size_t>(x) * 4;
        std::memcpy(target, source, static_cast<std::size_t>(width) * 4);
        for (int p = 1; p <= PADDING; ++p) {
            std::memcpy(target - p * 4, source, 4);
            std::memcpy(target + (width - 1 + p) * 4, source + (width - 1) * 4, 4);
        }
    }
}

}

PictureAtlas::PictureAtlas(std::span<Bitmap const* const> pictures)
    : m_places(pictures.size())
{
    if (pictures.empty())
        return;
    // Tallest first onto shelves: rows of pictures, each as high as its first.
    std::vector<std::size_t> order(pictures.size());
    std::iota(order.begin(), order.end(), 0);
    // A stable sort keeps pictures of equal height in their given order, so the same input gives
    // the same layout.
    std::stable_sort(order.begin(), order.end(),
        [&](std::size_t l, std::size_t r) { return pictures[l]->height() > pictures[r]->height(); });
    double area = 0;
    int widest = 0;
    for (auto const* picture : pictures) {
        area += static_cast<double>(picture->width() + 2 * PADDING) * (picture->height() + 2 * PADDING);
        widest = std::max(widest, picture->width() + 2 * PADDING);
    }
    // Roughly square pages for small packs.
    int const page_width = std::max(widest, std::min(PAGE_SIDE, static_cast<int>(std::ceil(std::sqrt(area) * 1.25))));

    std::vector<int> page_heights { 0 };
    int x = 0;
    int shelf_y = 0;
    int shelf_height = 0;
    for (std::size_t index : order) {
        int const width = pictures[index]->width() + 2 * PADDING;
        int const height = pictures[index]->height() + 2 * PADDING;
        if (x + width > page_width) {
            shelf_y += shelf_height;
            x = 0;
            shelf_height = 0;
        }
        // Without the test of shelf_y, a picture higher than PAGE_SIDE would leave an empty page
        // before it.
        if (shelf_y > 0 && shelf_y + height > PAGE_SIDE) {
            page_heights.push_back(0);
            shelf_y = 0;
            x = 0;
            shelf_height = 0;
        }
        int const page = static_cast<int>(page_heights.size()) - 1;
        m_places[index] = { page, x + PADDING, shelf_y + PADDING, pictures[index]->width(), pictures[index]->height() };
        x += width;
        shelf_height = std::max(shelf_height, height);
        page_heights.back() = std::max(page_heights.back(), shelf_y + height);
    }

    for (int height : page_heights) {
        m_pages.emplace_back(page_width, height);
        m_page_sizes.push_back({ page_width, height });
    }
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        auto const& place = m_places[i];
        copy_extruded(*pictures[i], m_pages[static_cast<std::size_t>(place.page)], place.x, place.y);
    }
}

Rect PictureAtlas::uv(int picture) const
{
    auto const& place = m_places[static_cast<std::size_t>(picture)];
    auto const& page = m_page_sizes[static_cast<std::size_t>(place.page)];
    auto const width = static_cast<float>(page.width);
    auto const height = static_cast<float>(page.height);
    return { static_cast<float>(place.x) / width, static_cast<float>(place.y) / height,
        static_cast<float>(place.width) / width, static_cast<float>(place.height) / height };
}

}
