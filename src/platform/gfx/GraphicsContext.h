#pragma once

#include "platform/codec/Bitmap.h"
#include "platform/geometry/Point.h"
#include "platform/geometry/Rect.h"
#include "platform/gfx/DisplayObject.h"
#include "platform/gfx/SubBufferCopy.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

struct SDL_Window;

namespace vx {

class GpuResource;
class Painter;
class RenderTexture;

struct GraphicsOptions {
    // The screen, and so the stage, in pixels.
    int width { 720 };
    int height { 1280 };
    std::string title { "Vexamo" };
    // Use SDL's offscreen video driver (EGL) even when a display is there. Without a display
    // (no DISPLAY nor WAYLAND_DISPLAY) the offscreen driver is used anyway.
    bool headless { false };
    // With a display: a screen taller or wider than the desktop is shown in a smaller window,
    // scaled down as a whole; the stage and the back buffer keep the screen's size.
    bool fit_to_desktop { false };
    // Samples per pixel of the back buffer's multisampling; 0 for none.
    int antialiasing { 0 };
};

// The window and its OpenGL ES 2 context. One exists at a time; textures and render textures
// are made in the current one.
class GraphicsContext {
public:
    // Throws GfxError with SDL's reason when the window or the context cannot be made, or when
    // another context exists.
    explicit GraphicsContext(GraphicsOptions const& options = {});
    ~GraphicsContext();
    GraphicsContext(GraphicsContext const&) = delete;
    GraphicsContext& operator=(GraphicsContext const&) = delete;

    // Throws GfxError when there is none.
    static GraphicsContext& current();
    static bool exists();

    // The screen (the back buffer) in pixels.
    int width() const { return m_width; }
    int height() const { return m_height; }
    // Pixels per stage unit of the back buffer: 1 on this build.
    float content_scale() const { return 1; }
    // The window on the desktop, smaller than the screen when it was fitted.
    int window_width() const { return m_window_width; }
    int window_height() const { return m_window_height; }
    // A point of the window (mouse input) as a point of the screen.
    Point window_to_screen(float x, float y) const;
    bool headless() const { return m_headless; }
    SDL_Window* window() const { return m_window; }
    Painter& painter() { return *m_painter; }

    // Drops the GL context and makes a new one, as after the system took it away: every live
    // texture and render texture is made again, then the restore listeners run.
    void recreate();
    // Listeners of "the context has been made again".
    ListenerId add_restore_listener(std::function<void()> listener);
    void remove_restore_listener(ListenerId id);
    // How many contexts have been made so far (1 after construction).
    int generation() const { return m_generation; }

    // A region of the back buffer, in stage units from the top-left, top row first.
    // Throws std::invalid_argument for a region outside the back buffer.
    Bitmap read_pixels(int x, int y, int width, int height) const;
    // Where the stage draws: the offscreen surface, the window's own back buffer when parts of
    // it can be shown without a swap and it is not fitted, else a screen-sized buffer that is
    // drawn into the window (scaled down when fitted). Each keeps its pixels from one frame to
    // the next.
    struct BackBuffer {
        unsigned framebuffer { 0 };
        int width { 0 };
        int height { 0 };
    };
    BackBuffer back_buffer() const;
    enum class Presenting {
        // No window: the offscreen surface is swapped.
        HEADLESS,
        // The kept screen is drawn whole into the window's back buffer, which is swapped.
        WHOLE_SCREEN,
        // Rectangles of the window's back buffer are copied to the window (SubBufferCopy); a
        // fitted window draws them from the kept screen, scaled, first.
        DAMAGE_ONLY,
    };
    Presenting presenting() const;
    // Shows the back buffer.
    void present();
    // Shows what changed in these rectangles of the back buffer (pixels, top-left origin) since
    // the last present; where only the whole can be shown, shows the whole. Returns the pixels
    // handed to the window.
    std::uint64_t present(std::span<Rect const> areas);

    void add_resource(GpuResource* resource) { m_resources.insert(resource); }
    void remove_resource(GpuResource* resource) { m_resources.erase(resource); }
    // Textures and render textures alive in this context; what a leak check counts.
    std::size_t resource_count() const { return m_resources.size(); }
    struct TextureMemory {
        std::size_t textures { 0 };
        // What the textures take on the GPU (in main memory on a software renderer).
        std::size_t gpu_bytes { 0 };
        // What they keep in main memory besides, to be made again.
        std::size_t kept_bytes { 0 };
    };
    TextureMemory texture_memory() const;
    // Told after each picture is uploaded: the buffers it was decoded or drawn in are freed by
    // then, which is when the allocator has pages to give back.
    void set_upload_listener(std::function<void()> listener) { m_upload_listener = std::move(listener); }
    void uploaded() const
    {
        if (m_upload_listener)
            m_upload_listener();
    }

private:
    void make_gl_context();
    // Where the stage draws for the context just made.
    void choose_back_buffer();
    // A fitted window: draws the parts of the kept screen under `areas` scaled into the window's
    // back buffer; gives the window's rectangles that changed.
    std::vector<Rect> draw_screen_parts(std::span<Rect const> areas, int pixel_width, int pixel_height);

    SDL_Window* m_window { nullptr };
    void* m_gl_context { nullptr };
    int m_width;
    int m_height;
    int m_window_width;
    int m_window_height;
    bool m_headless;
    bool m_multisampled;
    // Only for a window that shows parts of its back buffer.
    std::optional<SubBufferCopy> m_sub_buffer_copy;
    // Only for a window that is fitted or shown whole: the screen-sized buffer that keeps the
    // last frame.
    std::shared_ptr<RenderTexture> m_screen;
    int m_generation { 0 };
    std::unique_ptr<Painter> m_painter;
    std::set<GpuResource*> m_resources;
    std::map<ListenerId, std::function<void()>> m_restore_listeners;
    ListenerId m_next_listener { 1 };
    std::function<void()> m_upload_listener;

    static GraphicsContext* s_current;
};

}
