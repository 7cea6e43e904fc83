#pragma once

#include "platform/social/RunUntil.h"

#include "app/menu/Menu.h"
#include "app/util/GameState.h"
#include "app/util/StaticPictures.h"
#include "app/util/network/Network.h"
#include "platform/core/MainLoop.h"
#include "platform/core/Settings.h"
#include "platform/core/SystemClock.h"
#include "platform/device/FakeDeviceInfo.h"
#include "platform/device/StandInStoreService.h"
#include "platform/device/UnavailableAdvertService.h"
#include "platform/device/UnavailableRatingService.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Stage.h"
#include "platform/net/CurlTransport.h"
#include "platform/net/FakeReachability.h"
#include "platform/social/FakeSocialService.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Drawers.h"
#include "platform/ui/PopUpLayer.h"
#include "platform/ui/SimpleScrollBar.h"
#include "platform/ui/TouchDriver.h"
#include "server/TestBackEnd.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

// What the menu's tests against the whole back end on loopback share: the back end, the app's
// real HTTP client on a real clock, the other services' doubles and a headless phone-sized stage.
struct MenuServerFixture : ::testing::Test {
    static constexpr float WIDTH = 360;
    static constexpr float HEIGHT = 640;

    // The session opened and the own player loaded as `player_id`, then the menu made inside the
    // root's drawer shell. A failed step is a fatal failure and no menu is made.
    void open_menu()
    {
        GameState::player_id = player_id;
        GameState::fb_accessToken = access_token;
        bool open = false;
        Network::init([&] { open = true; });
        ASSERT_TRUE(run_until(loop, [&] { return open; }));
        bool loaded = false;
        GameState::initialize([&] { loaded = true; });
        ASSERT_TRUE(run_until(loop, [&] { return loaded; }));
        auto group = std::make_shared<vx::Control>();
        group->set_size(WIDTH, HEIGHT);
        drawers = std::make_shared<vx::Drawers>(group);
        stage.add_child_at(drawers, 0);
        group->add_child(std::make_shared<Menu>(Menu::Needs { WIDTH, HEIGHT, *layer, stage.juggler(), *drawers,
            pictures, [this] { return std::make_shared<vx::SimpleScrollBar>(pictures.at("scrollbar")); } }));
    }
    // The menu taken down, with the session and the loaded player, as before a new sign-in.
    void close_menu()
    {
        if (drawers)
            drawers->remove_from_parent();
        Menu::reset();
        Network::reset();
        GameState::reset();
    }
    void frames(int count)
    {
        for (int i = 0; i < count; ++i)
            stage.advance_frame(1.0 / 60);
    }
    void tap(std::string_view path)
    {
        touches.tap(path);
        frames(1);
    }

    TestBackEnd server;
    vx::SystemClock clock;
    vx::MainLoop loop { clock };
    vx::KeyValueStore store { ":memory:" };
    vx::CurlTransport http { loop };
    vx::FakeReachability reachability;
    vx::FakeSocialService social { loop };
    vx::FakeDeviceInfo device;
    vx::UnavailableRatingService rating;
    vx::UnavailableAdvertService adverts;
    vx::StandInStoreService app_store { http, store, server.base_url() + "store/" };
    vx::Settings settings;
    vx::GraphicsContext context { vx::GraphicsOptions {
        static_cast<int>(WIDTH), static_cast<int>(HEIGHT), "menu server test", true } };
    vx::Stage stage { context };
    std::shared_ptr<vx::PopUpLayer> layer = std::make_shared<vx::PopUpLayer>(WIDTH, HEIGHT);
    vx::TouchDriver touches { stage };
    StaticPictures pictures;
    std::shared_ptr<vx::Drawers> drawers;
    std::string player_id;
    std::string access_token;
};
