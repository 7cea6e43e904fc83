#pragma once

#include "app/EmojiFrame.h"
#include "app/menu/Menu.h"
#include "app/menu/StaticPictures.h"
#include "platform/core/MainLoop.h"
#include "platform/core/ManualClock.h"
#include "platform/core/Settings.h"
#include "platform/device/FakeAdvertService.h"
#include "platform/device/FakeDeviceInfo.h"
#include "platform/device/FakeRatingService.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Stage.h"
#include "platform/net/FakeHttpTransport.h"
#include "platform/net/FakeReachability.h"
#include "platform/social/FakeSocialService.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Control.h"
#include "platform/ui/Drawers.h"
#include "platform/ui/PopUpLayer.h"
#include "platform/ui/TouchDriver.h"

#include <gtest/gtest.h>

#include <memory>

// What the screenshot tests of the menu share: a phone's whole screen, headless, with every
// outside service a double on a manual clock, and the places for the frame and the menu.
struct MenuScreenFixture : ::testing::Test {
    static constexpr float WIDTH = 720;
    static constexpr float HEIGHT = 1280;

    vx::ManualClock clock;
    vx::MainLoop loop { clock };
    vx::KeyValueStore store { ":memory:" };
    vx::FakeHttpTransport http { loop };
    vx::FakeReachability reachability;
    vx::FakeSocialService social { loop };
    vx::FakeDeviceInfo device;
    vx::FakeRatingService rating;
    vx::FakeAdvertService adverts;
    vx::Settings settings;
    vx::GraphicsContext context { vx::GraphicsOptions {
        static_cast<int>(WIDTH), static_cast<int>(HEIGHT), "menu screenshots", true } };
    vx::Stage stage { context };
    std::shared_ptr<vx::PopUpLayer> layer = std::make_shared<vx::PopUpLayer>(WIDTH, HEIGHT);
    vx::TouchDriver touches { stage };
    StaticPictures pictures;
    std::shared_ptr<vx::Control> group;
    std::shared_ptr<vx::Drawers> drawers;
    std::shared_ptr<EmojiFrame> frame;
    std::shared_ptr<Menu> menu;
};
