/*
 * Times a tap on a wardrobe cell up to the redrawn screen, with the app's own menu and emoji frame
 * running on fake services. The constructor installs the services, fills GameState, builds the
 * frame and the menu from them, and taps its way to the equip list. Each benchmark makes one such
 * screen outside its loop and taps two cells in turn. The app keeps its state in static members,
 * so the destructor resets them before another benchmark builds its own screen.
 */
#include "SampleContent.h"

#include "app/EmojiFrame.h"
#include "app/Mannequin.h"
#include "app/menu/Dialog.h"
#include "app/menu/ItemEmoji.h"
#include "app/menu/Menu.h"
#include "app/util/GameConfig/Common.h"
#include "app/util/GameConfig/PlayerConfig.h"
#include "app/util/GameState.h"
#include "app/util/Services.h"
#include "platform/core/MainLoop.h"
#include "platform/core/ManualClock.h"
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
#include "platform/ui/TouchDriver.h"
#include "platform/vector/PackRegistry.h"

#include <benchmark/benchmark.h>

namespace {

// The phone screen on a 720 x 1280 stage: the emoji frame with the user (a woman who owns her
// outfit and the hair 10013) in the emoji "11", above the wardrobe's hair tab. One iteration is
// a tap on a cell up to the frame drawn and read back with the avatar re-dressed.
class WardrobeScreen {
public:
    WardrobeScreen()
    {
        // Services is handed members of this object, so the destructor resets it while they still
        // exist.
        Services::set_loop(m_loop);
        Services::set_store(m_store);
        Services::set_http(m_http);
        Services::set_reachability(m_reachability);
        Services::set_rating(m_rating);
        Services::set_settings(m_settings);
        Common::os = Common::WINDOWS;
        SampleContent::load();
        m_pictures = SampleContent::static_pictures();

        nlohmann::json wardrobe = nlohmann::json::array();
        std::int64_t row = 1;
        // Rows are numbered from 1 in the order of this list: 10013 gets row 2 and is the only one
        // with status 1.
        for (std::int64_t id : { 10012, 10013, 10020, 10084, 10080, 10070, 10183, 10139, 10144 })
            wardrobe.push_back(
                { { "player_wardrobe_id", row++ }, { "equip_id", id }, { "status", id == 10013 ? 1 : 3 } });
        auto me = std::make_shared<PlayerConfig>(
            nlohmann::json { { "player_data",
                                 { { "player_id", "7" }, { "name", "Aiko" }, { "zeny", 1250 }, { "gender", 1 },
                                     { "skin", 1 }, { "status", "player" } } },
                { "player_wardrobe", wardrobe } });
        // The key "7" ties these together: config_list files the player under it and
        // config_players maps "p1" to it. GameState::me is the same object as that entry, so a
        // change of outfit shows through both.
        GameState::player_id = "7";
        GameState::me = me;
        GameState::config_list["7"] = me;
        GameState::config_players["p1"] = "7";
        GameState::prev_emoji = GameState::curr_emoji = "11";

        m_stage.add_child(m_layer);
        Dialog::create(*m_layer, 720, 1280);
        m_group->set_size(720, 1280);
        // The pop-up layer is on the stage already; index 0 places the drawers, and with them
        // m_group holding frame and menu, beneath it.
        m_stage.add_child_at(m_drawers, 0);
        m_frame = std::make_shared<EmojiFrame>(m_pictures);
        m_frame->fit_show_all(720, 1280);
        m_group->add_child(m_frame);
        m_menu = std::make_shared<Menu>(Menu::Needs { 720, 1280, *m_layer, m_stage.juggler(), *m_drawers, m_pictures,
            [this] { return std::make_shared<vx::SimpleScrollBar>(m_pictures.at("scrollbar")); } });
        m_group->add_child(m_menu);
        m_stage.advance_frame(0);
        Dialog::close();
        Menu::exit_welcome_mode();
        m_frame->update_equip();
        run(1);
        // The second of frames before this tap and the one after it let movements finish, so the
        // equip list is ready when the first timed tap looks for a cell.
        m_touches.tap("tab_bot/equip");
        run(1);
    }
    ~WardrobeScreen()
    {
        // The drawers leave the stage before any state is cleared, and Services goes last, so the
        // other resets still run with the services installed.
        m_drawers->remove_from_parent();
        Menu::reset();
        ItemEmoji::reset();
        m_group.reset();
        m_frame.reset();
        EmojiFrame::reset();
        Mannequin::reset();
        Dialog::reset();
        GameState::reset();
        vx::PackRegistry::reset();
        Services::reset();
    }
    // The scroll bar factory given to Menu captures this, so the screen must stay the one object
    // it was built as.
    WardrobeScreen(WardrobeScreen const&) = delete;
    WardrobeScreen& operator=(WardrobeScreen const&) = delete;

    // Lets the slides of the buy bar end.
    void run(double seconds)
    {
        // Whole frames only: run(1) advances 60 of them, and a duration below one sixtieth of a
        // second advances none.
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i)
            m_stage.advance_frame(1.0 / 60);
    }
    void tap_and_draw(std::string const& cell)
    {
        m_touches.tap("equip_list/" + cell);
        m_stage.advance_frame(1.0 / 60);
        m_stage.render();
        // Reading a pixel needs the finished frame, so the iteration covers the drawing itself as
        // well as the calls that ask for it.
        m_context.read_pixels(0, 0, 1, 1);
    }

private:
    // The order of these members matters: the loop takes the clock, the transport the loop, the
    // stage the context, and the touch driver the stage. Members are built from the top and
    // destroyed from the bottom, so each outlives those that use it.
    vx::ManualClock m_clock;
    vx::MainLoop m_loop { m_clock };
    vx::KeyValueStore m_store { ":memory:" };
    vx::FakeHttpTransport m_http { m_loop };
    vx::FakeReachability m_reachability;
    vx::FakeRatingService m_rating;
    vx::Settings m_settings;
    vx::GraphicsContext m_context { vx::GraphicsOptions { 720, 1280, "bench", true } };
    vx::Stage m_stage { m_context };
    vx::TouchDriver m_touches { m_stage };
    StaticPictures m_pictures;
    std::shared_ptr<vx::PopUpLayer> m_layer = std::make_shared<vx::PopUpLayer>(720, 1280);
    std::shared_ptr<vx::Control> m_group = std::make_shared<vx::Control>();
    std::shared_ptr<vx::Drawers> m_drawers = std::make_shared<vx::Drawers>(m_group);
    std::shared_ptr<EmojiFrame> m_frame;
    std::shared_ptr<Menu> m_menu;
};

// Owned hairs worn in turn: the outfit changes for good, each time.
void wear_owned_item(benchmark::State& state)
{
    WardrobeScreen screen;
    // Alternating means that no cell is tapped twice running, so each tap picks a hair other than
    // the one just put on.
    bool first = true;
    for (auto _ : state) {
        screen.tap_and_draw(first ? "10013" : "10012");
        first = !first;
    }
}
BENCHMARK(wear_owned_item)->Unit(benchmark::kMillisecond);

// Hairs on sale tried on in turn: the preview changes and the buy bar follows.
void try_on_item(benchmark::State& state)
{
    WardrobeScreen screen;
    // Neither 10014 nor 10015 is in the wardrobe given to the player, which makes these taps a
    // trial and not a change of the worn outfit.
    bool first = true;
    for (auto _ : state) {
        screen.tap_and_draw(first ? "10014" : "10015");
        first = !first;
    }
}
BENCHMARK(try_on_item)->Unit(benchmark::kMillisecond);

}
