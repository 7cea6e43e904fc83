#pragma once

#include "SampleContent.h"

#include "app/EmojiFrame.h"
#include "app/Mannequin.h"
#include "app/menu/Dialog.h"
#include "app/menu/ItemEmoji.h"
#include "app/menu/Menu.h"
#include "app/util/Boot.h"
#include "app/util/GameConfig/Common.h"
#include "app/util/GameConfig/PlayerConfig.h"
#include "app/util/GameState.h"
#include "app/util/Services.h"
#include "platform/core/MainLoop.h"
#include "platform/core/Settings.h"
#include "platform/device/FakeRatingService.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Stage.h"
#include "platform/net/FakeHttpTransport.h"
#include "platform/net/FakeReachability.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Drawers.h"
#include "platform/ui/PopUpLayer.h"
#include "platform/ui/SimpleScrollBar.h"
#include "platform/vector/PackRegistry.h"

#include <chrono>
#include <memory>

// The screen the menu benches measure: the services the menu needs as doubles on the loop
// given, a headless 720 x 1280 stage with the message dialog, the sample content, the user "7"
// in the first place and the emoji frame in the drawer shell, and (unless told not to) the
// boot's warm-up of the drawing done. make_menu() hands over to the menu as the root does;
// everything is reset when the screen goes.
class BenchScreen {
public:
    static constexpr int WIDTH = 720;
    static constexpr int HEIGHT = 1280;

    BenchScreen(vx::MainLoop& loop, vx::Settings const& settings, std::shared_ptr<PlayerConfig> me, bool warm_up = true)
        : http(loop)
        , m_settings(settings)
    {
        Services::set_loop(loop);
        Services::set_store(store);
        Services::set_http(http);
        Services::set_reachability(reachability);
        Services::set_rating(rating);
        Services::set_settings(m_settings);
        Common::os = Common::WINDOWS;
        SampleContent::load();
        pictures = SampleContent::static_pictures();
        me->id = "7";
        GameState::me = me;
        GameState::config_list["7"] = me;
        GameState::config_players["p1"] = "7";
        GameState::prev_emoji = "11";

        stage.add_child(layer);
        Dialog::create(*layer, WIDTH, HEIGHT);
        group->set_size(WIDTH, HEIGHT);
        stage.add_child_at(drawers, 0);
        // What the boot draws behind its loading screen before it hands over.
        if (warm_up) {
            auto started = std::chrono::steady_clock::now();
            Boot::warm_up_drawing(stage);
            warm_up_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        }
        frame = std::make_shared<EmojiFrame>(pictures);
        frame->fit_show_all(WIDTH, HEIGHT);
        group->add_child(frame);
    }
    ~BenchScreen()
    {
        drawers->remove_from_parent();
        Menu::reset();
        ItemEmoji::reset();
        group.reset();
        frame.reset();
        EmojiFrame::reset();
        Mannequin::reset();
        Dialog::reset();
        GameState::reset();
        vx::PackRegistry::reset();
        Services::reset();
    }
    BenchScreen(BenchScreen const&) = delete;
    BenchScreen& operator=(BenchScreen const&) = delete;

    std::shared_ptr<Menu> make_menu()
    {
        auto menu = std::make_shared<Menu>(Menu::Needs { WIDTH, HEIGHT, *layer, stage.juggler(), *drawers, pictures,
            [this] { return std::make_shared<vx::SimpleScrollBar>(pictures.at("scrollbar")); } });
        group->add_child(menu);
        return menu;
    }

    vx::KeyValueStore store { ":memory:" };
    vx::FakeHttpTransport http;
    vx::FakeReachability reachability;
    vx::FakeRatingService rating;
    vx::GraphicsContext context { vx::GraphicsOptions { WIDTH, HEIGHT, "bench", true } };
    vx::Stage stage { context };
    StaticPictures pictures;
    std::shared_ptr<vx::PopUpLayer> layer = std::make_shared<vx::PopUpLayer>(WIDTH, HEIGHT);
    std::shared_ptr<vx::Control> group = std::make_shared<vx::Control>();
    std::shared_ptr<vx::Drawers> drawers = std::make_shared<vx::Drawers>(group);
    std::shared_ptr<EmojiFrame> frame;
    double warm_up_seconds { 0 };

private:
    vx::Settings m_settings;
};
