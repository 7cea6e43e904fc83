/*
 * Reads finished packs back and draws their contents onto one tall picture. ContactSheet::make
 * goes through equipment drawings, emoji frames and plain pictures in turn, scales each to its
 * section's size and hands it to Sheet. Sheet keeps a cursor that runs left to right, wraps at the
 * fixed width and makes the bitmap taller as rows are added. The packs must have been built
 * before, as one that cannot be read stops the sheet with a ContentError.
 */
#include "tools/contentgen/ContactSheet.h"

#include "tools/contentgen/ContentError.h"
#include "tools/contentgen/Files.h"
#include "tools/contentgen/Thumbnail.h"

#include "platform/vector/Drawing.h"
#include "platform/vector/Pack.h"
#include "platform/vector/Rasteriser.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace vx {

namespace {

// Fits four emoji frames a row exactly: 8 + 4 * (360 + 8) = 1480. Of the 130 wide equipment cells
// ten fit.
constexpr int SHEET_WIDTH = 1480;
constexpr int GAP = 8;
constexpr std::uint32_t BACKDROP = 0xECE8F0FF;
constexpr std::uint32_t CELL = 0xFFFFFFFF;

Pack read_pack(std::filesystem::path const& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw ContentError(file.string() + ": cannot be read");
    // The extra brackets around the first argument keep this from being parsed as a function
    // declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Pack::read(file.stem().string(), std::move(bytes));
}

// Lays cells out in rows across the sheet, growing it downwards.
class Sheet {
public:
    Sheet()
        : m_bitmap(SHEET_WIDTH, 1)
    {
    }

    // Centres the picture in a cell at the cursor and moves the cursor on. A picture larger than
    // its cell spills over the cell's edges.
    void place(Bitmap const& picture, int cell_width, int cell_height)
    {
        if (m_x + cell_width + GAP > SHEET_WIDTH)
            new_row();
        m_row_height = std::max(m_row_height, cell_height);
        // Must come before fill(), which writes its pixels without a range check of its own.
        grow(m_y + m_row_height + GAP);
        fill(m_x, m_y, cell_width, cell_height);
        int left = m_x + (cell_width - picture.width()) / 2;
        int top = m_y + (cell_height - picture.height()) / 2;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x)
                blend(left + x, top + y, picture.row(y) + x * 4);
        }
        m_x += cell_width + GAP;
    }

    // Starts a row below the tallest cell of the current one. With no cell placed since the last
    // call it moves down by just the gap.
    void new_row()
    {
        m_x = GAP;
        m_y += m_row_height + GAP;
        m_row_height = 0;
    }

    Bitmap const& bitmap() const { return m_bitmap; }

private:
    void grow(int height)
    {
        if (height <= m_bitmap.height())
            return;
        Bitmap taller(SHEET_WIDTH, height);
        taller.fill(BACKDROP);
        // Both bitmaps have the same width and so the same stride, which lets the old rows be
        // copied as one block. The fill has to come first, or it would paint over them.
        std::copy(m_bitmap.data(), m_bitmap.data() + m_bitmap.stride() * m_bitmap.height(), taller.data());
        m_bitmap = std::move(taller);
    }

    void fill(int left, int top, int width, int height)
    {
        for (int y = top; y < top + height; ++y) {
            for (int x = left; x < left + width; ++x)
                m_bitmap.set_pixel(x, y, CELL);
        }
    }

    // Premultiplied source over an opaque sheet.
    void blend(int x, int y, std::uint8_t const* source)
    {
        if (x < 0 || y < 0 || x >= m_bitmap.width() || y >= m_bitmap.height())
            return;
        std::uint8_t* target = m_bitmap.row(y) + x * 4;
        // A premultiplied channel of 100 with alpha 128 over white gives 100 + 255 * 127 / 255 =
        // 227. The sum stays within a byte because a premultiplied channel is no larger than its
        // alpha.
        int const keep = 255 - source[3];
        for (int channel = 0; channel < 3; ++channel)
            target[channel] = static_cast<std::uint8_t>(source[channel] + target[channel] * keep / 255);
    }

    Bitmap m_bitmap;
    int m_x { GAP };
    int m_y { GAP };
    int m_row_height { 0 };
};

Bitmap fitted(DrawingNode const& node, Rect const& box, int width, int height)
{
    // The smaller ratio keeps the proportions and fits both sides: a box of 14 by 10.75 in 120 by
    // 150 is scaled by 120 / 14, about 8.57.
    double scale = std::min(width / box.width, height / box.height);
    return Rasteriser::rasterise(node, box, scale);
}

}

Bitmap ContactSheet::make(std::filesystem::path const& packs_folder)
{
    Sheet sheet;
    for (char const* name : { "equip", "equip_002", "konbini_equip", "okinawa_avatar", "equip_emoji_face" }) {
        Pack pack = read_pack(packs_folder / (std::string(name) + ".vxp"));
        for (auto const& [entry, definition] : pack.drawings()) {
            Drawing drawing = definition->make_drawing();
            // The cell is 10 larger than the fitted size each way, which leaves a margin of about
            // 5 around the art.
            sheet.place(fitted(drawing.frame().root(), drawing.bounds(), 120, 150), 130, 160);
        }
    }
    sheet.new_row();
    Pack frames = read_pack(packs_folder / "emoticon_emoji.vxp");
    for (auto const& [entry, definition] : frames.drawings()) {
        Drawing drawing = definition->make_drawing();
        for (auto const& label : drawing.frame_labels()) {
            drawing.goto_frame(label);
            Bitmap layers(360, 192);
            for (auto const& child : drawing.children()) {
                // Other children of the frame are left out. The matrices apply from right to left:
                // the layer is placed, its origin is moved to the middle of a 720 by 384 frame,
                // and the whole is halved to the 360 by 192 bitmap.
                if (child.name() == "bg" || child.name() == "mg" || child.name() == "fg2" || child.name() == "fg")
                    child.render(layers, Matrix::scaling(0.5, 0.5) * Matrix::translation(360, 192) * child.placement());
            }
            sheet.place(layers, 360, 192);
        }
    }
    sheet.new_row();
    for (char const* name : { "emojithumb", "emoji_assets" }) {
        Pack pack = read_pack(packs_folder / (std::string(name) + ".vxp"));
        for (auto const& [entry, picture] : pack.pictures()) {
            Bitmap bitmap = picture->decode();
            int side = std::max(bitmap.width(), bitmap.height());
            int limit = std::string_view(name) == "emojithumb" ? 270 : 96;
            // Pictures are shrunk here but not enlarged. A thumbnail of 540 by 288 with limit 270
            // becomes 270 by 144; the lower bound of 1 keeps a very flat picture from losing its
            // last row.
            if (side > limit)
                bitmap = Thumbnail::shrink(bitmap, bitmap.height(), bitmap.width() * limit / side,
                    std::max(1, bitmap.height() * limit / side));
            // Small pictures still get a cell of at least 100 by 100, so icons line up.
            sheet.place(bitmap, std::max(bitmap.width(), 96) + 4, std::max(bitmap.height(), 96) + 4);
        }
        sheet.new_row();
    }
    return sheet.bitmap();
}

}
