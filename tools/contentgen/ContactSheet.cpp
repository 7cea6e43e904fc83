/*
 * Lays renders from the built packs out on one sheet, in three groups: equipment drawings, emoji
 * frames once per frame label, then stored pictures. Packs are read whole from the given folder,
 * and one that cannot be opened ends the run with an error naming it. What is drawn or decoded is
 * scaled to a small size before it is placed.
 */
#include "tools/contentgen/ContactSheet.h"

#include "tools/contentgen/ContentError.h"
#include "tools/contentgen/Files.h"
#include "tools/contentgen/SheetLayout.h"
#include "tools/contentgen/Thumbnail.h"

#include "platform/vector/Drawing.h"
#include "platform/vector/Pack.h"
#include "platform/vector/Rasteriser.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace vx {

namespace {

Pack read_pack(std::filesystem::path const& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw ContentError(file.string() + ": cannot be read");
    // The extra brackets round the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Pack::read(file.stem().string(), std::move(bytes));
}

Bitmap fitted(DrawingNode const& node, Rect const& box, int width, int height)
{
    // The tighter side decides, so the whole box fits undistorted: a 240 by 150 box in 120 by 150
    // gives min(0.5, 1) = 0.5.
    double scale = std::min(width / box.width, height / box.height);
    return Rasteriser::rasterise(node, box, scale);
}

}

Bitmap ContactSheet::make(std::filesystem::path const& packs_folder)
{
    SheetLayout sheet;
    for (char const* name : { "equip", "equip_002", "konbini_equip", "okinawa_avatar", "equip_emoji_face" }) {
        Pack pack = read_pack(packs_folder / (std::string(name) + ".vxp"));
        for (auto const& [entry, definition] : pack.drawings()) {
            Drawing drawing = definition->make_drawing();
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
                // Children with other names are left out. The origin moves to (360, 192) and is
                // then halved to (180, 96), the middle of the bitmap.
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
            // The longer side comes down to the limit: 540 by 405 with limit 270 becomes 270 by
            // 202. A very flat picture would round to height 0, hence the floor of 1.
            if (side > limit)
                bitmap = Thumbnail::shrink(bitmap, bitmap.height(), bitmap.width() * limit / side,
                    std::max(1, bitmap.height() * limit / side));
            sheet.place(bitmap, std::max(bitmap.width(), 96) + 4, std::max(bitmap.height(), 96) + 4);
        }
        sheet.new_row();
    }
    return sheet.bitmap();
}

}
