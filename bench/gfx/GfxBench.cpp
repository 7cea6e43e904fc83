// Frame cost of the display framework against SDL_Renderer drawing the same scene, and of one
// pixel-mask pass. Every frame ends with a one-pixel read so that the GPU work is counted.

#include "app/util/custom/PixelMaskDisplayObject.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Painter.h"
#include "platform/gfx/Quad.h"
#include "platform/gfx/Stage.h"
#include "platform/gfx/Texture.h"

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int WIDTH = 720;
constexpr int HEIGHT = 1280;
constexpr int IMAGES = 1000;
// At 32 pixels the largest step in a tile is 31 * 8 = 248, so y * 8 in tile_bitmap stays within
// one byte.
constexpr int TILE = 32;

vx::Bitmap tile_bitmap(int seed)
{
    vx::Bitmap bitmap(TILE, TILE);
    for (int y = 0; y < TILE; ++y)
        for (int x = 0; x < TILE; ++x) {
            // The mask wraps the sum into a byte: x 31 with seed 1 gives 273, which becomes 17.
            // Seeds 256 apart give the same picture, but each call still makes its own bitmap and
            // so its own texture.
            auto level = static_cast<std::uint32_t>((x * 8 + seed * 25) & 0xFF);
            bitmap.set_pixel(x, y, (level << 24) | (static_cast<std::uint32_t>(y * 8) << 16) | 0x4000FF);
        }
    return bitmap;
}

// Where image i sits, and which of `textures` it shows: runs of equal textures, as a list of
// cells or an avatar's bones would give.
SDL_Rect place(int i)
{
    // The remainders keep the whole tile on the stage, with x below 688 and y below 1248. Image 19
    // lands at x 703 % 688 = 15 and y 1007.
    return { (i * 37) % (WIDTH - TILE), (i * 53) % (HEIGHT - TILE), TILE, TILE };
}

int texture_of(int i, int textures)
{
    // Multiplying before dividing gives equal runs in order: with 10 textures, images 0 to 99 show
    // texture 0 and image 999 shows texture 9. The result stays below textures for each i below
    // IMAGES.
    return i * textures / IMAGES;
}

void framework_frame(benchmark::State& state)
{
    int texture_count = static_cast<int>(state.range(0));
    vx::GraphicsContext context(vx::GraphicsOptions { WIDTH, HEIGHT, "bench", true });
    vx::Stage stage(context);
    std::vector<std::shared_ptr<vx::Texture>> textures;
    for (int t = 0; t < texture_count; ++t)
        textures.push_back(vx::Texture::from_bitmap(tile_bitmap(t)));
    for (int i = 0; i < IMAGES; ++i) {
        auto image = std::make_shared<vx::Image>(textures[texture_of(i, texture_count)]);
        SDL_Rect r = place(i);
        image->set_position(static_cast<float>(r.x), static_cast<float>(r.y));
        stage.add_child(image);
    }
    // The scene is built once, so an iteration is one advance, one draw and the read that waits
    // for the GPU.
    for (auto _ : state) {
        stage.advance_frame(1.0 / 60);
        stage.render();
        benchmark::DoNotOptimize(context.read_pixels(0, 0, 1, 1));
    }
    // One more frame outside the timing is counted from zero, so the counter is the draw calls of
    // a single frame and not the sum over the iterations.
    context.painter().reset_draw_calls();
    stage.render();
    state.counters["draw_calls"] = context.painter().draw_calls();
}
// From one texture shared by all the images to a separate texture for each of the thousand, which
// is the worst case for batching.
BENCHMARK(framework_frame)->Arg(1)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);

void sdl_renderer_frame(benchmark::State& state)
{
    int texture_count = static_cast<int>(state.range(0));
    // The override priority wins over an environment variable, which the plain SDL_SetHint calls
    // below do not. The hints have to be set before the video subsystem and the renderer are
    // created.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, WIDTH, HEIGHT, SDL_WINDOW_OPENGL);
    // A missing window leaves the renderer null too, so one branch handles both failures and
    // destroys the window only if there is one.
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!renderer) {
        state.SkipWithError(SDL_GetError());
        if (window)
            SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return;
    }
    std::vector<SDL_Texture*> textures;
    for (int t = 0; t < texture_count; ++t) {
        vx::Bitmap bitmap = tile_bitmap(t);
        SDL_Texture* texture
            = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, TILE, TILE);
        SDL_UpdateTexture(texture, nullptr, bitmap.data(), bitmap.stride());
        // The same premultiplied blending as the framework's "normal".
        SDL_SetTextureBlendMode(texture,
            SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD));
        textures.push_back(texture);
    }
    std::vector<SDL_Rect> places;
    // Positions are worked out beforehand, as the framework's images also get theirs before the
    // timed loop.
    for (int i = 0; i < IMAGES; ++i)
        places.push_back(place(i));
    for (auto _ : state) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        for (int i = 0; i < IMAGES; ++i)
            SDL_RenderCopy(renderer, textures[texture_of(i, texture_count)], nullptr, &places[i]);
        std::uint32_t pixel = 0;
        SDL_Rect one { 0, 0, 1, 1 };
        // SDL queues batched copies, and the read forces them out; nothing is presented in this
        // loop. The last argument is the row pitch, four bytes for one pixel.
        SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_ABGR8888, &pixel, 4);
        benchmark::DoNotOptimize(pixel);
    }
    state.SetLabel(SDL_GetCurrentVideoDriver());
    // Taken down in reverse order of creation: textures, renderer, window, then the subsystem.
    for (auto* texture : textures)
        SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(sdl_renderer_frame)->Arg(1)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);

// One masking pass at the emoji size: the mask and the children drawn into their textures and
// the picture shown, as an animated layer does every frame.
void pixel_mask_pass(benchmark::State& state)
{
    vx::GraphicsContext context(vx::GraphicsOptions { 720, 384, "bench", true });
    vx::Stage stage(context);
    auto texture = vx::Texture::from_bitmap(tile_bitmap(0));
    auto layer = std::make_shared<PixelMaskDisplayObject>(-1, true);
    for (int i = 0; i < 40; ++i) {
        auto image = std::make_shared<vx::Image>(texture);
        // The positions spread 40 overlapping tiles over the picture. x reaches 17 * 39 = 663
        // without wrapping, while y first wraps at i = 12, from 348 to 8.
        image->set_position(static_cast<float>(i * 17 % 680), static_cast<float>(i * 29 % 340));
        image->set_scale(2);
        layer->add_child(image);
    }
    auto mask = std::make_shared<vx::Container>();
    auto shape = std::make_shared<vx::Quad>(720, 384);
    // A mask that is partly transparent over the whole area makes the masked result differ from
    // the plain children.
    shape->set_alpha(0.7f);
    mask->add_child(shape);
    layer->set_mask(mask);
    stage.add_child(layer);
    for (auto _ : state) {
        stage.render();
        benchmark::DoNotOptimize(context.read_pixels(0, 0, 1, 1));
    }
}
BENCHMARK(pixel_mask_pass)->Unit(benchmark::kMillisecond);

}
