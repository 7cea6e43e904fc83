// Shows the display framework at work: images, a tint, a colour filter, a pixel mask and a tween.
// With a display it opens a window until closed; without one (or with --screenshot FILE) it runs
// two seconds of frames on a manual clock and writes the last frame as a PNG.

#include "app/util/custom/PixelMaskDisplayObject.h"
#include "platform/codec/Png.h"
#include "platform/core/ManualClock.h"
#include "platform/core/SystemClock.h"
#include "platform/gfx/ColorMatrixFilter.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Quad.h"
#include "platform/gfx/Stage.h"
#include "platform/gfx/Texture.h"
#include "platform/gfx/TiledImage.h"
#include "platform/gfx/Transitions.h"
#include "platform/gfx/Tween.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr int WIDTH = 480;
constexpr int HEIGHT = 640;

// Packs a colour as red, green, blue, alpha from the highest byte down, each colour already
// multiplied by alpha. Values outside 0 to 1 are clamped. Full red at alpha 0.5 gives 0x80000080,
// since 127.5 rounds to 128.
std::uint32_t premultiplied(float r, float g, float b, float a)
{
    auto level
        = [](float v) { return static_cast<std::uint32_t>(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255)); };
    return (level(r * a) << 24) | (level(g * a) << 16) | (level(b * a) << 8) | level(a);
}

// A soft-edged disc over a colour ramp, as premultiplied pixels.
vx::Bitmap picture(int size)
{
    vx::Bitmap bitmap(size, size);
    float centre = static_cast<float>(size) / 2;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float distance = std::hypot(static_cast<float>(x) - centre, static_cast<float>(y) - centre) / centre;
            // The disc is opaque out to seven eighths of its radius and then fades evenly to
            // nothing at the rim: at distance 0.9375 the alpha is 0.5. Beyond the rim the value
            // would be negative and is held at 0.
            float alpha = std::fmin(1.0f, std::fmax(0.0f, (1 - distance) * 8));
            float u = static_cast<float>(x) / static_cast<float>(size);
            float v = static_cast<float>(y) / static_cast<float>(size);
            bitmap.set_pixel(x, y, premultiplied(1 - u, 0.4f + 0.6f * v, u, alpha));
        }
    return bitmap;
}

vx::Bitmap checker()
{
    vx::Bitmap bitmap(32, 32);
    // Squares of 16 pixels alternate: x = 20, y = 4 adds up to 1 and takes the first colour, x =
    // 20, y = 20 adds up to 2 and takes the second. Two squares each way let the tile repeat
    // without a seam, and full alpha means no premultiplying is needed.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            bitmap.set_pixel(x, y, ((x / 16 + y / 16) % 2) ? 0x303848FF : 0x252a36FF);
    return bitmap;
}

// A star-like shape whose alpha falls off toward its rim: the mask.
vx::Bitmap mask_shape(int size)
{
    vx::Bitmap bitmap(size, size);
    float centre = static_cast<float>(size) / 2;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float dx = static_cast<float>(x) - centre;
            float dy = static_cast<float>(y) - centre;
            // The cosine makes five points. For size 300 the rim lies between 150 at the tips and
            // 60 in the notches, so the division below never meets a zero radius.
            float radius = centre * (0.7f + 0.3f * std::cos(5 * std::atan2(dy, dx)));
            float alpha = std::fmax(0.0f, 1 - std::hypot(dx, dy) / radius);
            // Doubling keeps the inner half fully opaque; the fade runs from half the radius to
            // the rim.
            bitmap.set_pixel(x, y, premultiplied(1, 1, 1, std::fmin(1.0f, alpha * 2)));
        }
    return bitmap;
}

// Moves the object to one end and, on completion, calls itself with the ends exchanged, so the
// motion repeats while the juggler is advanced. The first move starts from the object's present x;
// left is only the next target. The handler holds references, so juggler and object must outlive
// the tween.
void swing(vx::Juggler& juggler, vx::DisplayObject& object, float left, float right)
{
    juggler.tween(&object, 1.2, vx::Transitions::ease_in_out)
        .move_to(object, right, object.y())
        .on_complete([&juggler, &object, left, right] { swing(juggler, object, right, left); });
}

void build_scene(vx::Stage& stage, std::shared_ptr<vx::Texture> const& disc)
{
    // Added first so that everything else is drawn over it.
    stage.add_child(std::make_shared<vx::TiledImage>(vx::Texture::from_bitmap(checker()), WIDTH, HEIGHT));

    // The three images here and the four in the masked layer share one texture; tint and filter
    // belong to the image and leave the others unchanged.
    auto plain = std::make_shared<vx::Image>(disc);
    plain->set_position(40, 40);
    stage.add_child(plain);

    auto tinted = std::make_shared<vx::Image>(disc);
    tinted->set_position(180, 40);
    tinted->set_color(0xFF9040);
    stage.add_child(tinted);

    auto darkened = std::make_shared<vx::Image>(disc);
    darkened->set_position(320, 40);
    auto filter = std::make_shared<vx::ColorMatrixFilter>();
    filter->adjust_brightness(-0.5f);
    filter->adjust_contrast(-0.5f);
    darkened->set_filter(filter);
    stage.add_child(darkened);

    auto layer = std::make_shared<PixelMaskDisplayObject>(-1, true);
    layer->set_position(90, 220);
    for (int i = 0; i < 4; ++i) {
        auto image = std::make_shared<vx::Image>(disc);
        image->set_scale(1.5f);
        // The remainder picks the column and the whole-number division the row, so i = 3 lands at
        // 150, 150. A disc is 120 x 1.5 = 180 wide and overlaps its neighbour by 30.
        image->set_position(static_cast<float>(i % 2) * 150, static_cast<float>(i / 2) * 150);
        layer->add_child(image);
    }
    auto mask_image = std::make_shared<vx::Image>(vx::Texture::from_bitmap(mask_shape(300)));
    auto mask = std::make_shared<vx::Container>();
    mask->add_child(mask_image);
    layer->set_mask(mask);
    stage.add_child(layer);

    auto bar = std::make_shared<vx::Quad>(120, 24, 0x40C0FF);
    bar->set_position(40, 570);
    stage.add_child(bar);
    // With a width of 120 the bar travels between 40 and 320, which leaves 40 free at either side.
    swing(stage.juggler(), *bar, 40, WIDTH - 160);
}

bool write_file(std::string const& path, std::vector<std::uint8_t> const& bytes)
{
    // A file that cannot be opened puts the stream in its failed state, so the test at the end
    // catches that too. An existing file is replaced.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<char const*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}

int main(int argc, char** argv)
{
    std::string screenshot;
    // The option needs a value after it: as the last argument it is ignored, and when it is
    // repeated the last one counts.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--screenshot")
            screenshot = argv[i + 1];

    try {
        vx::GraphicsContext context(vx::GraphicsOptions { WIDTH, HEIGHT, "Vexamo display demo", !screenshot.empty() });
        vx::Stage stage(context);
        stage.set_color(0x101018);
        auto disc = vx::Texture::from_bitmap(picture(120));
        build_scene(stage, disc);

        // The context is asked, not the option, because it can be headless without a screenshot
        // having been requested; the default file name below covers that case.
        if (!context.headless()) {
            vx::SystemClock clock;
            vx::MainLoop loop(clock);
            stage.start(loop);
            loop.run();
            stage.stop();
            return 0;
        }
        if (screenshot.empty())
            screenshot = "gfx-demo.png";
        vx::ManualClock clock;
        vx::MainLoop loop(clock);
        stage.start(loop);
        // The manual clock moves on without waiting, so the bar's place does not depend on the
        // speed of the machine: one swing of 1.2 seconds is over and the next is 0.8 seconds in.
        loop.advance(std::chrono::seconds(2));
        stage.stop();
        // Drawn once more after the loop, so that the back buffer holds this frame when it is
        // read.
        stage.render();
        vx::Bitmap frame = stage.read_back_buffer(0, 0, WIDTH, HEIGHT);
        if (!write_file(screenshot, vx::Png::encode(frame))) {
            std::fprintf(stderr, "demo_gfx: cannot write %s\n", screenshot.c_str());
            return 1;
        }
        std::printf("demo_gfx: wrote %s\n", screenshot.c_str());
        return 0;
    } catch (std::exception const& error) {
        std::fprintf(stderr, "demo_gfx: %s\n", error.what());
        return 1;
    }
}
