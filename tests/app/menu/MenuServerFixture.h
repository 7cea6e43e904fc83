#pragma once

#include "app/menu/StaticPictures.h"
#include "platform/core/MainLoop.h"
#include "platform/core/Settings.h"
#include "platform/core/SystemClock.h"
#include "platform/device/FakeDeviceInfo.h"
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
#include "platform/ui/TouchDriver.h"
#include "server/TestBackEnd.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// What the menu's tests against the whole back end on loopback share: the back end, the app's
// real HTTP client on a real clock, the other services' doubles and a headless phone-sized stage.
struct MenuServerFixture : ::testing::Test {
    static constexpr float WIDTH = 360;
    static constexpr float HEIGHT = 640;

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
