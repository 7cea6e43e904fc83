/*
 * Places pictures from left to right and starts a row below when the next cell would not fit.
 * place() moves the cursor and has the sheet grown before anything is painted, as fill() writes
 * its pixels without a bounds check of its own.
 */
#include "tools/contentgen/SheetLayout.h"

#include <algorithm>

namespace vx {

namespace {

constexpr std::uint32_t BACKDROP = 0xECE8F0FF;
constexpr std::uint32_t CELL = 0xFFFFFFFF;

}

SheetLayout::SheetLayout()
    : m_bitmap(WIDTH, 1)
{
}

void SheetLayout::place(Bitmap const& picture, int cell_width, int cell_height)
{
    // The gap on the right counts too: four cells 360 wide end at exactly 8 + 4 * 368 = 1480, and
    // a fifth wraps.
    if (m_x + cell_width + GAP > WIDTH)
        new_row();
    m_row_height = std::max(m_row_height, cell_height);
    grow(m_y + m_row_height + GAP);
    fill(m_x, m_y, cell_width, cell_height);
    // A picture larger than its cell spills over evenly on both sides; blend() drops only what
    // falls outside the sheet.
    int left = m_x + (cell_width - picture.width()) / 2;
    int top = m_y + (cell_height - picture.height()) / 2;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            blend(left + x, top + y, picture.row(y) + x * 4);
    }
    m_x += cell_width + GAP;
}

void SheetLayout::new_row()
{
    m_x = GAP;
    m_y += m_row_height + GAP;
    m_row_height = 0;
}

void SheetLayout::grow(int height)
{
    if (height <= m_bitmap.height())
        return;
    Bitmap taller(WIDTH, height);
    taller.fill(BACKDROP);
    // One block copy is enough because both bitmaps have the same width.
    std::copy(m_bitmap.data(), m_bitmap.data() + m_bitmap.stride() * m_bitmap.height(), taller.data());
    m_bitmap = std::move(taller);
}

void SheetLayout::fill(int left, int top, int width, int height)
{
    for (int y = top; y < top + height; ++y) {
        for (int x = left; x < left + width; ++x)
            m_bitmap.set_pixel(x, y, CELL);
    }
}

// Premultiplied source over an opaque sheet.
void SheetLayout::blend(int x, int y, std::uint8_t const* source)
{
    if (x < 0 || y < 0 || x >= m_bitmap.width() || y >= m_bitmap.height())
        return;
    std::uint8_t* target = m_bitmap.row(y) + x * 4;
    // With alpha 128, a source of 64 over 255 gives 64 + 255 * 127 / 255 = 191.
    int const keep = 255 - source[3];
    for (int channel = 0; channel < 3; ++channel)
        target[channel] = static_cast<std::uint8_t>(source[channel] + target[channel] * keep / 255);
}

}
