#pragma once

#include "platform/gfx/Container.h"

#include <memory>
#include <string_view>

class Boot;

namespace vx {
class Control;
class Drawers;
class Stage;
}

// The root of the app on the stage. Its construction picks the platform and the language,
// starts the boot, pauses and resumes the stage as the app leaves and comes back, and moves the
// avatars' skeleton clock every frame; when the boot hands over, initialize() builds the main
// interface inside the side-drawer shell: the emoji frame and the menu over it.
class AppRoot : public vx::Container {
    // Every class-level member with its starting value; reset() assigns a fresh record.
    struct State {
        // The side-drawer shell that holds the whole main interface; null until the boot is done.
        std::shared_ptr<vx::Drawers> drawers;
    };
    static State s_state;

public:
    static inline std::shared_ptr<vx::Drawers>& drawers = s_state.drawers;

    explicit AppRoot(vx::Stage& stage);
    ~AppRoot() override;

    // Sets `os` of Common from the operating system's description.
    static void set_platform(std::string_view os_description);
    // A saved non-empty "language" in area "data" wins unchanged; otherwise the device's
    // language code decides. The choice goes through Locale::change without refreshing,
    // which also stores it, so the device language counts only on the very first start.
    static void choose_language(std::string_view device_language);

    static void reset();

private:
    // The boot's hand-over.
    void initialize();
    // After a sign-out: the signed-in run's screens and state go, the content stays loaded, and
    // the boot offers the sign-in again.
    void sign_in_again();

    vx::Stage& m_stage;
    std::unique_ptr<Boot> m_boot;
    vx::ListenerId m_activate { 0 };
    vx::ListenerId m_deactivate { 0 };
};
