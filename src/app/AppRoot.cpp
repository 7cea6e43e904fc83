#include "app/AppRoot.h"

#include "app/EmojiFrame.h"
#include "app/Mannequin.h"
#include "app/menu/Menu.h"
#include "app/util/Assets.h"
#include "app/util/Boot.h"
#include "app/util/Debug.h"
#include "app/util/GameConfig/Common.h"
#include "app/util/GameState.h"
#include "app/util/Locale.h"
#include "app/util/Services.h"
#include "app/util/network/Network.h"
#include "platform/core/Log.h"
#include "platform/core/MainLoop.h"
#include "platform/device/DeviceInfo.h"
#include "platform/gfx/Stage.h"
#include "platform/skeleton/SkeletonClock.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Control.h"
#include "platform/ui/Drawers.h"

#include <string>

AppRoot::State AppRoot::s_state;

namespace {

std::string language_for_device(std::string_view device_language)
{
    if (device_language == "ja")
        return "jp";
    if (device_language == "zh-CN")
        return "cn";
    if (device_language == "zh-TW")
        return "tw";
    return "en";
}

}

AppRoot::AppRoot(vx::Stage& stage)
    : m_stage(stage)
{
    set_name("root");
    Debug::load_stop("Stage");
    set_platform(Services::device().os_description());
    choose_language(Services::device().language_code());
    m_boot = std::make_unique<Boot>(stage, [this] { initialize(); });
    m_activate = stage.activation().on_activate([&stage] { stage.resume(); });
    m_deactivate = stage.activation().on_deactivate([&stage] { stage.pause(); });
    // Every avatar skeleton runs on this one clock, from the first frame of the boot on.
    add_enter_frame_listener(
        [](vx::EnterFrameEvent const& event) { Assets::skeleton_clock.advance(event.passed_time); });
}

AppRoot::~AppRoot()
{
    m_stage.activation().remove(m_activate);
    m_stage.activation().remove(m_deactivate);
}

void AppRoot::set_platform(std::string_view os_description)
{
    Common::os = Common::detect_os(os_description);
}

void AppRoot::choose_language(std::string_view device_language)
{
    auto saved = Services::store().get("data", "language");
    Locale::change(saved && !saved->empty() ? *saved : language_for_device(device_language), false);
}

void AppRoot::initialize()
{
    Debug::load_start("UI");
    float width = m_stage.stage_width();
    float height = m_stage.stage_height();
    auto content = std::make_shared<vx::Control>();
    content->set_name("content");
    content->set_size(width, height);
    // The shell has no opening gesture: only the menu's button opens the drawer.
    drawers = std::make_shared<vx::Drawers>(content);
    drawers->set_name("drawers");
    add_child(drawers);
    // The frame spans the screen's width at the top, in its own aspect ratio; it sets
    // GameState::emoji_frame itself.
    auto frame = std::make_shared<EmojiFrame>(Assets::static_pictures);
    frame->fit_show_all(width, height);
    content->add_child(frame);
    // The menu reads the frame, so it comes second, above it.
    // The menu asks from inside its own touch handling: it goes on the loop's next turn.
    auto signed_out = [root = std::weak_ptr(std::static_pointer_cast<AppRoot>(shared_from_this()))] {
        Services::loop().post([root] {
            if (auto alive = root.lock())
                alive->sign_in_again();
        });
    };
    auto menu = std::make_shared<Menu>(Menu::Needs { width, height, *Assets::pop_ups, m_stage.juggler(), *drawers,
        Assets::static_pictures, &Assets::scrollbar_vertical, signed_out });
    content->add_child(menu);
    Debug::load_stop("UI");
    Debug::load_stop("Total");
    vx::Log::info("start-up timings:\n" + Debug::load_result);
}

void AppRoot::sign_in_again()
{
    if (!drawers)
        return;
    m_stage.juggler().remove_tweens_of(drawers.get());
    drawers->remove_from_parent();
    drawers->dispose();
    // Screens first, as at the start: they hold pictures of the state below them.
    Menu::reset();
    EmojiFrame::reset();
    Mannequin::reset();
    Network::reset();
    GameState::reset();
    reset();
    m_boot->sign_in_again();
}

void AppRoot::reset()
{
    s_state = {};
}
