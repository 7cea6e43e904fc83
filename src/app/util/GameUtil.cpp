/*
 * Draws vector pictures into bitmaps, wraps pictures as textures and copies a container out of the
 * back buffer. The getBitmapFromDrawing overloads share rasterise, which fits the bitmap to the
 * drawing's bounds, while getEmojiFromDrawing keeps a child at its place on a fixed canvas.
 * Picture textures hold a decoding function rather than pixels. getBitmapFromContainer moves and
 * unclips the container while it works and puts both back before it returns.
 */
#include "app/util/GameUtil.h"

#include "app/util/BuiltInFiles.h"
#include "app/util/GameConfig/Common.h"

#include "platform/codec/Png.h"

#include "platform/gfx/Container.h"
#include "platform/gfx/GeneratedTexture.h"
#include "platform/gfx/Stage.h"
#include "platform/gfx/Texture.h"
#include "platform/vector/Drawing.h"
#include "platform/vector/DrawingChild.h"
#include "platform/vector/PackRegistry.h"

#include <cmath>
#include <cstring>
#include <random>
#include <stdexcept>

namespace {

// Seeded once, on the first call, and then shared by later calls. The generator has no lock, so
// calls must not overlap on different threads.
std::mt19937& random_source()
{
    static std::mt19937 source { std::random_device {}() };
    return source;
}

// The range is half-open: 0 can come up, 1 cannot, which keeps the index in generate_random_str
// inside its alphabet.
double uniform()
{
    return std::uniform_real_distribution<double>(0.0, 1.0)(random_source());
}

struct Box {
    double x;
    double y;
    double width;
    double height;
};

// Keeps a side below one unit from shrinking the picture to nothing: the short side becomes
// one unit and the other keeps the proportion.
Box at_least_one_unit(vx::Rect const& bounds)
{
    Box box { bounds.x, bounds.y, bounds.width, bounds.height };
    // A 4 × 0.5 box becomes 8 × 1. With both sides short, 0.25 × 0.5 first becomes 0.5 × 1 and
    // then 1 × 2, so the second test must see the result of the first. Neither side may be 0, as
    // both are divisors.
    if (box.height < 1) {
        box.width = box.width / box.height;
        box.height = 1;
    }
    if (box.width < 1) {
        box.height = box.height / box.width;
        box.width = 1;
    }
    return box;
}

template<typename Drawable>
vx::Bitmap rasterise(Drawable const& drawable, vx::Rect const& bounds, double scale_x, double scale_y, int scale)
{
    if (scale <= 0)
        throw std::invalid_argument("getBitmapFromDrawing: the scale must be positive");
    // Must come before at_least_one_unit, which divides by these sides.
    if (bounds.width <= 0 || bounds.height <= 0)
        throw std::invalid_argument("getBitmapFromDrawing: the drawing has no area");
    Box box = at_least_one_unit(bounds);
    // The casts cut fractions off: 10.6 × 4 at scale 2 gives 21 × 8 pixels. Since each side is at
    // least one unit and the scale at least 1, neither can become 0.
    vx::Bitmap bitmap(static_cast<int>(box.width * scale), static_cast<int>(box.height * scale));
    // The shift is in target pixels, hence the extra factor. For a whole drawing whose bounds
    // start at x 5, scale 2 puts the left edge at 5 × 2 − 10 = 0.
    auto to_target = vx::Matrix::translation(-box.x * scale, -box.y * scale)
        * vx::Matrix::scaling(scale_x * scale, scale_y * scale);
    drawable.render(bitmap, to_target);
    return bitmap;
}

}

std::string GameUtil::generate_random_str(int length)
{
    static constexpr char ALPHABET[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    // With length 24, a draw of 0.5 gives 36 characters.
    auto count = static_cast<int>(length + uniform() * length);
    std::string text;
    // A negative length gives a negative count, which would turn into a huge size here; the loop
    // below then adds nothing.
    text.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        text += ALPHABET[static_cast<int>(uniform() * 62)];
    return text;
}

vx::Bitmap GameUtil::getBitmapFromDrawing(vx::DrawingChild const& child, int scale)
{
    return rasterise(child, child.bounds(), child.scale_x(), child.scale_y(), scale);
}

vx::Bitmap GameUtil::getBitmapFromDrawing(vx::Drawing const& drawing, int scale)
{
    return rasterise(drawing, drawing.bounds(), 1, 1, scale);
}

std::shared_ptr<vx::Texture> GameUtil::getTextureFromDrawing(vx::DrawingChild const& child, int scale)
{
    return vx::Texture::from_bitmap(getBitmapFromDrawing(child, scale));
}

std::shared_ptr<vx::Texture> GameUtil::pack_picture_texture(std::string_view name)
{
    auto picture = vx::PackRegistry::picture(name);
    if (!picture)
        return nullptr;
    // The picture, not its name: a later pack that takes the name must not change this texture.
    return vx::GeneratedTexture::create([picture] { return picture->decode(); });
}

std::shared_ptr<vx::Texture> GameUtil::built_in_picture_texture(std::string_view name)
{
    auto bytes = BuiltInFiles::get(name);
    // An empty file cannot be told from an absent one, so both end here.
    if (bytes.empty())
        throw std::runtime_error("the built-in picture \"" + std::string(name) + "\" is missing from the program");
    return vx::GeneratedTexture::create([bytes] { return vx::Png::decode(bytes); });
}

vx::Bitmap GameUtil::getEmojiFromDrawing(vx::DrawingChild const& child, double scale)
{
    vx::Bitmap bitmap(static_cast<int>(std::lround(EMOJI_CANVAS_WIDTH * scale)),
        static_cast<int>(std::lround(EMOJI_CANVAS_HEIGHT * scale)));
    auto const& own = child.bounds();
    auto const& shown = child.placed_bounds();
    // Recovers the scale the child was placed with: 200 units wide by itself and 100 as placed
    // gives 0.5. A side of 0 takes factor 1 to avoid dividing by zero.
    double factor_x = own.width > 0 ? shown.width / own.width : 1;
    double factor_y = own.height > 0 ? shown.height / own.height : 1;
    // The canvas scale covers the position too: a child at x −100 has its origin at 260 on the
    // full canvas and at 130 at scale 0.5.
    auto to_target = vx::Matrix::scaling(scale, scale)
        * vx::Matrix::translation(child.x() + EMOJI_CANVAS_WIDTH / 2.0, child.y() + EMOJI_CANVAS_HEIGHT / 2.0)
        * vx::Matrix::scaling(factor_x, factor_y);
    child.render(bitmap, to_target);
    return bitmap;
}

namespace {

// Tiles of at most `limit`; the last one takes what is left, so the tiles always join up.
std::vector<std::pair<int, int>> split(int length, int limit)
{
    // Both divisions round up. Length 1000 with limit 400 gives 3 tiles of size 334, starting at
    // 0, 334 and 668, the last 332 long. Length 0 gives no tiles, and limit must be at least 1.
    int count = std::max(1, (length + limit - 1) / limit);
    int size = (length + count - 1) / count;
    std::vector<std::pair<int, int>> tiles;
    for (int start = 0; start < length; start += size)
        tiles.emplace_back(start, std::min(size, length - start));
    return tiles;
}

void copy_into(vx::Bitmap& target, vx::Bitmap const& tile, int x, int y)
{
    // Only the far edges are trimmed, so x and y must lie inside the target; an x past its width
    // would make the byte count negative. A pixel takes 4 bytes.
    for (int row = 0; row < tile.height() && y + row < target.height(); ++row) {
        int width = std::min(tile.width(), target.width() - x);
        std::memcpy(target.row(y + row) + x * 4, tile.row(row), static_cast<std::size_t>(width) * 4);
    }
}

}

vx::Bitmap GameUtil::getBitmapFromContainer(vx::Container& container, vx::Stage& stage)
{
    auto clip = container.clip_rect();
    if (!clip || clip->empty())
        throw std::invalid_argument(
            "getBitmapFromContainer: the container '" + container.name() + "' has no clip rectangle");
    vx::Rect measured = container.bounds();
    vx::Bitmap result(static_cast<int>(measured.width), static_cast<int>(measured.height));
    // The size comes from the bounds but the tiles from the clip, so any part no tile covers stays
    // white.
    result.fill(0xFFFFFFFF);

    float saved_y = container.y();
    container.set_clip_rect(std::nullopt);
    int stage_width = static_cast<int>(stage.stage_width());
    int stage_height = static_cast<int>(stage.stage_height());
    for (auto [left, tile_width] : split(static_cast<int>(clip->width), stage_width)) {
        for (auto [top, tile_height] : split(static_cast<int>(clip->height), stage_height)) {
            // The phones read the back buffer from its bottom edge: each tile is drawn ending there.
            if (Common::os != Common::WINDOWS) {
                // Measured again for each tile because the previous one moved the container. With
                // a stage height of 800, a tile of 300 and clip_top 120, y grows by 380, so the
                // tile runs from 500 to 800.
                float clip_top = container.transformation_matrix().apply(vx::Point { clip->x, clip->y }).y;
                container.set_y(container.y() + stage.stage_height() - static_cast<float>(tile_height) - clip_top);
            }
            auto own = container.transformation_matrix();
            auto origin = own.apply(vx::Point { clip->x, clip->y });
            // Moves the tile's corner to where the clip's corner stood, so origin, taken before
            // this shift, is the place to read whichever tile is drawn.
            auto transform = vx::Matrix::translation(static_cast<float>(-left), static_cast<float>(-top)) * own;
            stage.draw_to_back_buffer(container, transform, 1);
            auto tile = stage.read_back_buffer(static_cast<int>(std::lround(origin.x)),
                static_cast<int>(std::lround(origin.y)), tile_width, tile_height);
            copy_into(result, tile, left, top);
        }
    }

    container.set_clip_rect(clip);
    container.set_y(saved_y);
    return result;
}
