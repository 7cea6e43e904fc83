// vexamo: the app, on the desktop as a simulated phone. With --control HOST:PORT the first line
// on standard output is "control HOST:PORT", the automation channel's address.

#include "ControlSocket.h"
#include "ProgramOptions.h"
#include "SignInAddress.h"

#include "app/Launch.h"
#include "app/Startup.h"
#include "app/automation/AnsweredSocialService.h"
#include "app/automation/ControlChannel.h"
#include "platform/core/HeapTrimmer.h"
#include "platform/core/Log.h"
#include "platform/core/MainLoop.h"
#include "platform/core/Settings.h"
#include "platform/core/SystemClock.h"
#include "platform/device/DesktopDeviceInfo.h"
#include "platform/device/DesktopLinkOpener.h"
#include "platform/device/StandInStoreService.h"
#include "platform/device/UnavailableAdvertService.h"
#include "platform/device/UnavailablePhotoGallery.h"
#include "platform/device/UnavailableRatingService.h"
#include "platform/gfx/Stage.h"
#include "platform/net/CountingTransport.h"
#include "platform/net/CurlTransport.h"
#include "platform/net/InterfaceReachability.h"
#include "platform/social/WebSocialService.h"
#include "platform/store/KeyValueStore.h"
#include "platform/store/StandardDirectories.h"

#include <filesystem>
#include <iostream>
#include <optional>

namespace {

int run(std::span<char const* const> arguments)
{
    auto options = ProgramOptions::parse(arguments);
    auto settings = vx::Settings::load(arguments);
    auto folders = vx::StandardDirectories::resolve(settings);
    std::filesystem::create_directories(folders.cache());
    std::filesystem::create_directories(folders.data());

    vx::SystemClock clock;
    vx::MainLoop loop(clock);
    vx::HeapTrimmer trimmer(loop);
    vx::KeyValueStore store((folders.data() / "store.sqlite").string());
    vx::CurlTransport curl(loop, vx::CurlTransport::Options { .ca_bundle = settings.ca_bundle() });
    vx::CountingTransport http(curl);
    vx::InterfaceReachability reachability(settings.server_url());
    vx::DesktopLinkOpener desktop_handler;
    // A browser named in the settings opens the social pages on a headless run too.
    std::optional<vx::DesktopLinkOpener> named_browser;
    if (!settings.browser().empty())
        named_browser.emplace(settings.browser());
    SignInAddress browser(named_browser ? &*named_browser : options.headless ? nullptr : &desktop_handler);
    // The messenger's share link goes to whatever handles its scheme; a headless run only keeps it.
    SignInAddress share_links(options.headless ? nullptr : &desktop_handler);
    vx::UnavailablePhotoGallery gallery;
    // The sign-in is kept in the store, whose files are the user's alone, for the next starts.
    vx::WebSocialService web_social(loop, http, browser,
        { settings.social_app_id(), settings.social_auth_url(), settings.social_graph_url(), &store });
    AnsweredSocialService social(web_social, [&browser] { browser.answered(); });
    vx::DesktopDeviceInfo device(vx::DesktopDeviceInfo::kind_from_name(settings.device()));
    vx::UnavailableRatingService rating;
    vx::UnavailableAdvertService adverts;
    // Every simulated device buys from the back end's store stand-in.
    vx::StandInStoreService app_store(http, store, settings.store_url());

    Launch launch(Launch::Platform { .loop = loop,
        .store = store,
        .http = http,
        .reachability = reachability,
        .social = social,
        .device = device,
        .rating = rating,
        .adverts = adverts,
        .app_store = app_store,
        .settings = settings,
        .links = &share_links,
        .gallery = &gallery,
        .directories = &folders,
        .cache_folder = folders.cache(),
        .app_folder = folders.application() });

    vx::GraphicsOptions graphics;
    graphics.width = settings.screen_width();
    graphics.height = settings.screen_height();
    graphics.headless = options.headless;
    graphics.fit_to_desktop = true;
    // The channel listens before the window opens, so a wrong address stops the start at once.
    // Its address is printed once the app's own start is queued on the loop, so no request can
    // come before it.
    std::optional<ControlChannel> channel;
    std::optional<ControlSocket> socket;
    if (options.control)
        socket.emplace(loop, *options.control, [&channel](std::string const& line, ControlSocket::Answer answer) {
            channel->handle(line, std::move(answer));
        });
    auto& startup = launch.start(graphics);
    startup.stage().context().set_upload_listener([&trimmer] { trimmer.work_done(); });
    if (settings.redraw() == "every-frame")
        startup.stage().set_redraw(vx::Stage::Redraw::EVERY_FRAME);
    if (socket) {
        channel.emplace(startup.stage(), loop,
            ControlChannel::Hooks { .pending_requests = [&http] { return http.pending(); },
                .browser_address = [&browser] { return browser.pending(); },
                .quit = [&loop] { loop.quit(); } });
        std::cout << "control " << socket->address() << std::endl;
    }
    loop.run();
    // The socket goes first: nothing may reach the channel or the app once they are gone.
    socket.reset();
    channel.reset();
    return 0;
}

}

int main(int argc, char** argv)
{
    try {
        return run(std::span<char const* const>(argv, static_cast<std::size_t>(argc)));
    } catch (std::exception const& error) {
        std::cerr << "vexamo: " << error.what() << std::endl;
        return 1;
    }
}
