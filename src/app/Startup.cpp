/*
 * Brings up the graphics context and the stage, shows the loading picture, and leaves the making
 * of the app's root to a task posted on the main loop. The picture is drawn before the stage
 * starts, so something is on screen while the root is still to be made. It is kept in static
 * state, which the boot can reach without a Startup object.
 */
#include "app/Startup.h"

#include "app/AppRoot.h"
#include "app/util/BuiltInFiles.h"
#include "app/util/Debug.h"
#include "platform/codec/Png.h"
#include "platform/core/MainLoop.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Stage.h"
#include "platform/gfx/Texture.h"
#include "platform/vector/Rasteriser.h"

Startup::State Startup::s_state;

std::span<std::uint8_t const> Startup::LOADING_SCREEN()
{
    return BuiltInFiles::get("loading_screen");
}

Startup::Startup(vx::MainLoop& loop, vx::GraphicsOptions options)
{
    options.antialiasing = 0;
    m_context = std::make_unique<vx::GraphicsContext>(options);
    m_stage = std::make_unique<vx::Stage>(*m_context);
    show_loading_screen();
    // A lost context needs nothing here: textures keep their pictures and the context makes
    // them again when the device resets.
    vx::Rasteriser::set_quality(vx::Rasteriser::Quality::Medium);
    m_stage->start(loop);
    Debug::load_start("Stage");
    Debug::load_start("Total");
    // The root is made once the stage runs, as a phone's framework does it.
    loop.post([this] { m_root = make_root(*m_stage); });
}

Startup::~Startup()
{
    // Teardown runs against the order of making: the stage stops before its root is detached, and
    // the context goes last because the stage was built on it.
    if (m_stage)
        m_stage->stop();
    if (m_root)
        m_root->remove_from_parent();
    m_root.reset();
    m_stage.reset();
    loading_screen.reset();
    m_context.reset();
}

void Startup::show_loading_screen()
{
    loading_screen = std::make_shared<vx::Image>(vx::Texture::from_bitmap(vx::Png::decode(LOADING_SCREEN())));
    loading_screen->set_width(m_stage->stage_width());
    loading_screen->set_height(m_stage->stage_height());
    // The stage is not running yet, so the picture is drawn and presented by hand.
    m_stage->draw_to_back_buffer(*loading_screen, loading_screen->transformation_matrix(), 1, 0x000000FF);
    m_context->present();
}

std::shared_ptr<AppRoot> Startup::make_root(vx::Stage& stage)
{
    auto root = std::make_shared<AppRoot>(stage);
    stage.add_child_at(root, 0);
    return root;
}

void Startup::reset()
{
    // The public loading_screen reference stays valid, since the record is assigned in place.
    s_state = {};
}
