#pragma once

#include "platform/gfx/GraphicsContext.h"

#include <cstdint>
#include <memory>
#include <span>

class AppRoot;

namespace vx {
class Image;
class MainLoop;
class Stage;
}

// The program's entry into the app: the loading picture at once, then the stage with AppRoot as
// its root, which starts the boot. Launch makes it, once the services and settings are set.
class Startup {
public:
    // The loading picture built into the program (PNG bytes).
    static std::span<std::uint8_t const> LOADING_SCREEN();

private:
    // Every class-level member with its starting value; reset() assigns a fresh record.
    struct State {
        // The loading picture as shown before the stage runs; the boot takes it away.
        std::shared_ptr<vx::Image> loading_screen;
    };
    static State s_state;

public:
    static inline std::shared_ptr<vx::Image>& loading_screen = s_state.loading_screen;

    // `options` give the screen size and the window; anti-aliasing is always off.
    Startup(vx::MainLoop& loop, vx::GraphicsOptions options);
    ~Startup();
    Startup(Startup const&) = delete;
    Startup& operator=(Startup const&) = delete;

    vx::GraphicsContext& context() const { return *m_context; }
    vx::Stage& stage() const { return *m_stage; }
    // Null until the stage has run its first turn of the loop.
    AppRoot* root() const { return m_root.get(); }

    // The root on `stage`, at the bottom of its children; making it starts the boot.
    static std::shared_ptr<AppRoot> make_root(vx::Stage& stage);

    static void reset();

private:
    void show_loading_screen();

    std::unique_ptr<vx::GraphicsContext> m_context;
    std::unique_ptr<vx::Stage> m_stage;
    std::shared_ptr<AppRoot> m_root;
};
