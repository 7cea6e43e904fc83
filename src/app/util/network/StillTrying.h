#pragma once

#include "platform/core/Clock.h"
#include "platform/core/MainLoop.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

// Tells the user that the game server is slow to answer, long before a call gives up: once an
// attempt has waited AFTER, the screen that waits hears it (the busy overlay changes its line, the
// boot its status line). Retries and the connection message stay the server link's.
class StillTrying {
public:
    using Handler = std::function<void()>;

    static constexpr vx::Duration AFTER = std::chrono::seconds(4);

    // Held by an attempt while it waits for its reply; dropping it before AFTER tells nobody.
    class Watch {
    public:
        explicit Watch(vx::TimerId timer)
            : m_timer(timer)
        {
        }
        ~Watch();
        Watch(Watch const&) = delete;
        Watch& operator=(Watch const&) = delete;

    private:
        vx::TimerId m_timer;
    };

    [[nodiscard]] static std::shared_ptr<Watch> watch();
    // The screen that waits: the boot, then the busy overlay once the menu is made.
    static void set_handler(Handler handler);
    // The text to show, in the current language.
    static std::string text();

    static void reset();

private:
    static Handler s_handler;
};
