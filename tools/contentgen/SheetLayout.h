#pragma once

#include "platform/codec/Bitmap.h"

#include <cstdint>

namespace vx {

// Lays pictures out in cells, in rows across a sheet of fixed width that grows downwards, for
// the pictures a person looks the content over on.
class SheetLayout {
public:
    static constexpr int WIDTH = 1480;
    static constexpr int GAP = 8;

    SheetLayout();

    // The picture centred in a white cell of the given size, on a new row when the row is full.
    void place(Bitmap const& picture, int cell_width, int cell_height);
    void new_row();

    Bitmap const& bitmap() const { return m_bitmap; }

private:
    void grow(int height);
    void fill(int left, int top, int width, int height);
    void blend(int x, int y, std::uint8_t const* source);

    Bitmap m_bitmap;
    int m_x { GAP };
    int m_y { GAP };
    int m_row_height { 0 };
};

}
