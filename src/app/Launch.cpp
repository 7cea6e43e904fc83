/*
 * Hands the platform's services, server addresses and content folders to the app's class-level
 * holders, then builds the single Startup. The constructor runs prepare(), so all of it is set
 * before start() can make a Startup. The destructor takes things down in a fixed order.
 */
#include "app/Launch.h"

#include "app/AppState.h"
#include "app/Startup.h"
#include "app/util/Assets.h"
#include "app/util/GameConfig/Common.h"
#include "app/util/Services.h"
#include "platform/core/Settings.h"
#include "platform/gfx/Stage.h"

#include <stdexcept>

void Launch::prepare(Platform const& platform)
{
    // Comes first, so that the reset cannot undo anything set below.
    AppState::reset();
    Services::set_loop(platform.loop);
    Services::set_store(platform.store);
    Services::set_http(platform.http);
    Services::set_reachability(platform.reachability);
    Services::set_social(platform.social);
    Services::set_device(platform.device);
    Services::set_rating(platform.rating);
    Services::set_adverts(platform.adverts);
    Services::set_app_store(platform.app_store);
    Services::set_settings(platform.settings);
    // A null optional service skips its setter.
    if (platform.links)
        Services::set_links(*platform.links);
    if (platform.gallery)
        Services::set_gallery(*platform.gallery);
    if (platform.directories)
        Services::set_directories(*platform.directories);
    Common::SERVER_URL = platform.settings.server_url();
    Common::SERVER_STATIC_URL = platform.settings.server_static_url();
    Assets::cache_folder = platform.cache_folder;
    Assets::app_folder = platform.app_folder;
}

Launch::Launch(Platform const& platform)
    : m_loop(platform.loop)
{
    prepare(platform);
}

Launch::~Launch()
{
    if (m_startup)
        m_startup->stage().stop();
    AppState::reset();
    m_startup.reset();
}

Startup& Launch::start(vx::GraphicsOptions options)
{
    if (m_startup)
        throw std::logic_error("Launch: the app starts once per launch");
    // Assigned only once Startup is fully built: if its constructor throws, m_startup stays empty
    // and start() can be called again.
    m_startup = std::make_unique<Startup>(m_loop, options);
    return *m_startup;
}
