#include "platform/gfx/GraphicsContext.h"

#include "platform/core/ScopeGuard.h"
#include "platform/gfx/GfxError.h"
#include "platform/gfx/GpuResource.h"
#include "platform/gfx/Painter.h"
#include "platform/gfx/RenderTexture.h"
#include "platform/gfx/Texture.h"

#include <GLES2/gl2.h>
#include <SDL2/SDL.h>

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace vx {

GraphicsContext* GraphicsContext::s_current = nullptr;

namespace {

// The screen holds its rows the way the window does, bottom first, so it is drawn upside down.
Matrix upright_screen(float height)
{
    return Matrix { 1, 0, 0, -1, 0, height };
}

bool has_display()
{
    char const* x11 = std::getenv("DISPLAY");
    char const* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

// The GL driver is loaded by SDL and the EGL loader, and unloaded when video stops. Pinning it
// keeps its code mapped: a driver reloaded for each context costs time, and leak reports of
// memory the driver never frees can then name the driver.
void pin_loaded_libraries()
{
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            if (info->dlpi_name && *info->dlpi_name)
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

// The part of the desktop a window may fill, keeping room for its frame.
constexpr double DESKTOP_SHARE = 0.92;

// The largest factor, at most 1, at which the screen fits the desktop's usable area.
double desktop_fit(int width, int height)
{
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w < 1 || usable.h < 1)
        return 1;
    return std::min({ 1.0, DESKTOP_SHARE * usable.w / width, DESKTOP_SHARE * usable.h / height });
}

}

// Mesa, LLVM, the EGL loader and (with a display) the D-Bus library SDL opens keep allocations
// for the life of the process.
extern "C" char const* __lsan_default_suppressions()
{
    return "leak:swrast_dri.so\nleak:libgallium\nleak:libEGL_mesa.so\nleak:libLLVM\nleak:libGLX_mesa.so\n"
           "leak:libglapi.so\nleak:libEGL.so\nleak:libGLdispatch.so\nleak:libdbus-1.so\n";
}

// The leak checker reads the dynamic TLS blocks it saw handed out; the GL driver's threads leave
// entries it misreads as ranges reaching unmapped memory, and the check then crashes at exit
// (how often depends on the process's memory layout). No TLS of our own is dynamic, so it is
// not followed.
extern "C" char const* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}

GraphicsContext::GraphicsContext(GraphicsOptions const& options)
    : m_width(options.width)
    , m_height(options.height)
    , m_window_width(options.width)
    , m_window_height(options.height)
    , m_headless(options.headless || !has_display())
    , m_multisampled(options.antialiasing > 0)
{
    if (s_current)
        throw GfxError("GraphicsContext: another context exists");
    if (m_width < 1 || m_height < 1 || m_width > Bitmap::MAX_SIDE || m_height > Bitmap::MAX_SIDE)
        throw std::invalid_argument("GraphicsContext: window size " + std::to_string(m_width) + " x "
            + std::to_string(m_height) + " out of range");
    if (m_headless)
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw GfxError(std::string("GraphicsContext: SDL video does not start: ") + SDL_GetError());

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, options.antialiasing > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, std::max(0, options.antialiasing));

    if (options.fit_to_desktop && !m_headless) {
        double fit = desktop_fit(m_width, m_height);
        m_window_width = std::max(1, static_cast<int>(std::lround(m_width * fit)));
        m_window_height = std::max(1, static_cast<int>(std::lround(m_height * fit)));
    }
    m_window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, m_window_width,
        m_window_height, SDL_WINDOW_OPENGL);
    if (!m_window) {
        std::string reason = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw GfxError("GraphicsContext: no window of " + std::to_string(m_window_width) + " x "
            + std::to_string(m_window_height) + ": " + reason);
    }
    ScopeGuard close_on_failure([this] {
        if (m_gl_context)
            SDL_GL_DeleteContext(m_gl_context);
        SDL_DestroyWindow(m_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    });
    make_gl_context();
    m_painter = std::make_unique<Painter>();
    close_on_failure.dismiss();
    s_current = this;
    choose_back_buffer();
}

GraphicsContext::~GraphicsContext()
{
    m_screen.reset();
    for (auto* resource : std::vector<GpuResource*>(m_resources.begin(), m_resources.end())) {
        resource->lose();
        resource->detach();
    }
    m_painter.reset();
    SDL_GL_DeleteContext(m_gl_context);
    SDL_DestroyWindow(m_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    s_current = nullptr;
}

GraphicsContext& GraphicsContext::current()
{
    if (!s_current)
        throw GfxError("GraphicsContext: no graphics context exists");
    return *s_current;
}

bool GraphicsContext::exists()
{
    return s_current != nullptr;
}

void GraphicsContext::make_gl_context()
{
    m_gl_context = SDL_GL_CreateContext(m_window);
    if (!m_gl_context)
        throw GfxError(std::string("GraphicsContext: no OpenGL ES 2 context: ") + SDL_GetError());
    SDL_GL_MakeCurrent(m_window, m_gl_context);
    // The main loop's timer paces frames; a blocking swap would stall the loop.
    SDL_GL_SetSwapInterval(0);
    pin_loaded_libraries();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    ++m_generation;
}

// Captures read the back buffer pixel for pixel, so a smaller window draws the screen at its full
// size first and shows it scaled. A window's own back buffer is undefined after a swap, and the
// stage draws only what changed, so a window that cannot show parts of its back buffer without a
// swap draws into a kept screen; the offscreen driver's surface keeps its pixels across swaps.
void GraphicsContext::choose_back_buffer()
{
    m_sub_buffer_copy.reset();
    if (m_headless)
        return;
    // Samples are resolved by the swap; whether a copy resolves them is not known.
    if (!m_multisampled)
        m_sub_buffer_copy = SubBufferCopy::find(m_window);
    int pixel_width = 0;
    int pixel_height = 0;
    SDL_GL_GetDrawableSize(m_window, &pixel_width, &pixel_height);
    bool fitted = pixel_width != m_width || pixel_height != m_height;
    if (m_sub_buffer_copy && !fitted)
        m_screen.reset();
    else if (!m_screen)
        m_screen = RenderTexture::create(static_cast<float>(m_width), static_cast<float>(m_height), true, 1);
}

void GraphicsContext::recreate()
{
    m_painter->lose();
    std::vector<GpuResource*> resources(m_resources.begin(), m_resources.end());
    for (auto* resource : resources)
        resource->lose();
    SDL_GL_DeleteContext(m_gl_context);
    m_gl_context = nullptr;
    make_gl_context();
    m_painter->restore();
    for (auto* resource : resources)
        resource->restore();
    // Only now may owners draw: every texture they might draw with is back.
    for (auto* resource : resources)
        if (m_resources.contains(resource))
            resource->after_restore();
    choose_back_buffer();
    auto listeners = m_restore_listeners;
    for (auto const& [id, listener] : listeners)
        if (m_restore_listeners.contains(id))
            listener();
}

ListenerId GraphicsContext::add_restore_listener(std::function<void()> listener)
{
    ListenerId id = m_next_listener++;
    m_restore_listeners.emplace(id, std::move(listener));
    return id;
}

void GraphicsContext::remove_restore_listener(ListenerId id)
{
    m_restore_listeners.erase(id);
}

Bitmap GraphicsContext::read_pixels(int x, int y, int width, int height) const
{
    if (x < 0 || y < 0 || width < 1 || height < 1 || x + width > m_width || y + height > m_height)
        throw std::invalid_argument("GraphicsContext::read_pixels: region (" + std::to_string(x) + ", "
            + std::to_string(y) + ", " + std::to_string(width) + " x " + std::to_string(height)
            + ") is outside the back buffer of " + std::to_string(m_width) + " x " + std::to_string(m_height));
    Bitmap bitmap(width, height);
    auto buffer = back_buffer();
    m_painter->begin_target({ buffer.framebuffer, buffer.width, buffer.height, content_scale(), true }, std::nullopt);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(x, m_height - y - height, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bitmap.data());
    m_painter->end_target();
    // GL gives the bottom row first.
    std::vector<std::uint8_t> swap(static_cast<std::size_t>(bitmap.stride()));
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        std::memcpy(swap.data(), bitmap.row(top), swap.size());
        std::memcpy(bitmap.row(top), bitmap.row(bottom), swap.size());
        std::memcpy(bitmap.row(bottom), swap.data(), swap.size());
    }
    return bitmap;
}

GraphicsContext::TextureMemory GraphicsContext::texture_memory() const
{
    TextureMemory memory;
    for (auto const* resource : m_resources) {
        auto const* texture = dynamic_cast<Texture const*>(resource);
        if (!texture || texture->released())
            continue;
        ++memory.textures;
        memory.gpu_bytes
            += static_cast<std::size_t>(texture->pixel_width()) * static_cast<std::size_t>(texture->pixel_height()) * 4;
        memory.kept_bytes += texture->kept_bytes();
    }
    return memory;
}

GraphicsContext::BackBuffer GraphicsContext::back_buffer() const
{
    return { m_screen ? m_screen->framebuffer() : 0u, m_width, m_height };
}

Point GraphicsContext::window_to_screen(float x, float y) const
{
    return { x * static_cast<float>(m_width) / static_cast<float>(m_window_width),
        y * static_cast<float>(m_height) / static_cast<float>(m_window_height) };
}

GraphicsContext::Presenting GraphicsContext::presenting() const
{
    if (m_sub_buffer_copy)
        return Presenting::DAMAGE_ONLY;
    return m_screen ? Presenting::WHOLE_SCREEN : Presenting::HEADLESS;
}

void GraphicsContext::present()
{
    Rect whole { 0, 0, static_cast<double>(m_width), static_cast<double>(m_height) };
    present(std::span(&whole, 1));
}

std::uint64_t GraphicsContext::present(std::span<Rect const> areas)
{
    m_painter->flush();
    int pixel_width = 0;
    int pixel_height = 0;
    SDL_GL_GetDrawableSize(m_window, &pixel_width, &pixel_height);
    if (m_sub_buffer_copy) {
        auto shown = m_screen ? draw_screen_parts(areas, pixel_width, pixel_height)
                              : std::vector<Rect>(areas.begin(), areas.end());
        std::uint64_t pixels = 0;
        for (auto const& area : shown) {
            m_sub_buffer_copy->copy(area, pixel_height);
            pixels += static_cast<std::uint64_t>(area.width * area.height);
        }
        return pixels;
    }
    if (m_screen) {
        float scale = static_cast<float>(pixel_width) / static_cast<float>(m_width);
        m_painter->begin_target({ 0, pixel_width, pixel_height, scale, true }, 0x000000FF);
        m_painter->draw_texture(*m_screen, upright_screen(static_cast<float>(m_height)), 1);
        m_painter->end_target();
    }
    SDL_GL_SwapWindow(m_window);
    return m_headless ? 0 : static_cast<std::uint64_t>(pixel_width) * static_cast<std::uint64_t>(pixel_height);
}

// The whole screen is drawn each time, cut to each part, so every window pixel is the one a whole
// draw gives. A window pixel blends the screen pixels around the point it maps to, so a part grows
// by what that reach covers.
std::vector<Rect> GraphicsContext::draw_screen_parts(std::span<Rect const> areas, int pixel_width, int pixel_height)
{
    float scale = static_cast<float>(pixel_width) / static_cast<float>(m_width);
    Painter::Target window { 0, pixel_width, pixel_height, scale, true };
    m_painter->begin_recording(window);
    m_painter->draw_texture(*m_screen, upright_screen(static_cast<float>(m_height)), 1);
    auto quads = m_painter->end_recording();
    double reach = std::ceil(scale / 2) + 1;
    Rect bounds { 0, 0, static_cast<double>(pixel_width), static_cast<double>(pixel_height) };
    std::vector<Rect> parts;
    for (auto const& area : areas) {
        double left = std::floor(area.x * scale) - reach;
        double top = std::floor(area.y * scale) - reach;
        Rect part { left, top, std::ceil(area.right() * scale) + reach - left,
            std::ceil(area.bottom() * scale) + reach - top };
        part = part.intersected(bounds);
        if (!part.empty())
            parts.push_back(part);
    }
    m_painter->begin_target(window, std::nullopt);
    for (auto const& part : parts)
        m_painter->replay(quads, part, 0x000000FF);
    m_painter->end_target();
    return parts;
}

}
