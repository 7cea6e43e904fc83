#pragma once

#include "../network/AppServices.h"
#include "SampleContent.h"

#include "app/EmojiFrame.h"
#include "app/Mannequin.h"
#include "app/menu/Dialog.h"
#include "app/menu/ItemEmoji.h"
#include "app/menu/Menu.h"
#include "app/util/GameConfig/Common.h"
#include "app/util/StaticPictures.h"
#include "platform/codec/Png.h"
#include "platform/core/MainLoop.h"
#include "platform/core/ManualClock.h"
#include "platform/core/Settings.h"
#include "platform/device/FakeAdvertService.h"
#include "platform/device/FakeDeviceInfo.h"
#include "platform/device/FakeRatingService.h"
#include "platform/device/FakeStoreService.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Stage.h"
#include "platform/net/FakeHttpTransport.h"
#include "platform/net/FakeReachability.h"
#include "platform/social/FakeSocialService.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Control.h"
#include "platform/ui/Drawers.h"
#include "platform/ui/PopUpLayer.h"
#include "platform/ui/SimpleScrollBar.h"
#include "platform/ui/TouchDriver.h"
#include "platform/vector/PackRegistry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

// What the screenshot tests of the menu share: a phone's whole screen, headless, with every
// outside service a double on a manual clock, and the places for the frame and the menu.
struct MenuScreenFixture : ::testing::Test {
    static constexpr float WIDTH = 720;
    static constexpr float HEIGHT = 1280;
    static inline std::filesystem::path const SHOTS = std::filesystem::path(VX_BINARY_DIR) / "screenshots";

    // Every class-level state at its start, the doubles installed, the sample content loaded.
    void load_sample_content()
    {
        // The old state is cleared before the doubles go in; the other way round, the cleaning
        // could undo what install() has just set.
        AppServices::clean();
        vx::PackRegistry::reset();
        AppServices::install(*this);
        // Pinning the platform makes code that branches on Common::os take the same branch on
        // whatever machine runs the tests.
        Common::os = Common::WINDOWS;
        SampleContent::load();
        pictures = SampleContent::static_pictures();
    }
    // The message dialog, the drawer shell, the emoji frame and the menu, as the root makes them.
    void build_screen()
    {
        stage.add_child(layer);
        Dialog::create(*layer, WIDTH, HEIGHT);
        group = std::make_shared<vx::Control>();
        group->set_size(WIDTH, HEIGHT);
        drawers = std::make_shared<vx::Drawers>(group);
        // The layer went on first and the drawers are slipped in below it at index 0, so dialogs
        // are drawn over the menu.
        stage.add_child_at(drawers, 0);
        frame = std::make_shared<EmojiFrame>(pictures);
        frame->fit_show_all(WIDTH, HEIGHT);
        group->add_child(frame);
        menu = std::make_shared<Menu>(Menu::Needs { WIDTH, HEIGHT, *layer, stage.juggler(), *drawers, pictures,
            [this] { return std::make_shared<vx::SimpleScrollBar>(pictures.at("scrollbar")); } });
        // Added after the emoji frame, and therefore drawn in front of it.
        group->add_child(menu);
    }
    void TearDown() override
    {
        // The tree leaves the stage first and the static state is reset afterwards.
        // AppServices::clean() comes last, so the services are still installed while the menu and
        // the frame are being taken down.
        drawers->remove_from_parent();
        Menu::reset();
        ItemEmoji::reset();
        group.reset();
        frame.reset();
        EmojiFrame::reset();
        Mannequin::reset();
        vx::PackRegistry::reset();
        AppServices::clean();
    }

    void frames(int count)
    {
        for (int i = 0; i < count; ++i)
            stage.advance_frame(1.0 / 60);
    }
    // Thirty frames are half a second of stage time, which gives short transitions room to play
    // before the next step or picture.
    void tap(std::string_view path)
    {
        touches.tap(path);
        frames(30);
    }
    // The screen as drawn now, also written to SHOTS under `name`.
    vx::Bitmap shoot(std::string const& name)
    {
        // Draws the current state first, since reading the buffer without it would return whatever
        // was drawn before. The bitmap is returned as well, so a test can check pixels without
        // opening the file.
        stage.render();
        auto bitmap = stage.read_back_buffer(0, 0, static_cast<int>(WIDTH), static_cast<int>(HEIGHT));
        auto png = vx::Png::encode(bitmap);
        // Also creates missing parent folders, and does nothing if the folder is already there.
        std::filesystem::create_directories(SHOTS);
        // Binary mode keeps newline bytes in the PNG from being translated on Windows. The
        // temporary stream is closed at the end of the statement, and an older file of the same
        // name is overwritten.
        std::ofstream(SHOTS / name, std::ios::binary)
            .write(reinterpret_cast<char const*>(png.data()), static_cast<std::streamsize>(png.size()));
        return bitmap;
    }

    vx::ManualClock clock;
    vx::MainLoop loop { clock };
    vx::KeyValueStore store { ":memory:" };
    vx::FakeHttpTransport http { loop };
    vx::FakeReachability reachability;
    vx::FakeSocialService social { loop };
    vx::FakeDeviceInfo device;
    vx::FakeRatingService rating;
    vx::FakeAdvertService adverts;
    vx::FakeStoreService app_store;
    vx::Settings settings;
    // Headless unless VX_TEST_WINDOW asks for a real window (on a virtual X server).
    vx::GraphicsContext context { vx::GraphicsOptions {
        static_cast<int>(WIDTH), static_cast<int>(HEIGHT), "menu screenshots", !std::getenv("VX_TEST_WINDOW") } };
    vx::Stage stage { context };
    std::shared_ptr<vx::PopUpLayer> layer = std::make_shared<vx::PopUpLayer>(WIDTH, HEIGHT);
    vx::TouchDriver touches { stage };
    StaticPictures pictures;
    std::shared_ptr<vx::Control> group;
    std::shared_ptr<vx::Drawers> drawers;
    std::shared_ptr<EmojiFrame> frame;
    std::shared_ptr<Menu> menu;
};
