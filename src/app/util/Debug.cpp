/*
 * A start stores the clock's reading under a name, and a stop appends the difference to one
 * growing text.
 */
#include "app/util/Debug.h"

#include "app/util/Notice.h"
#include "app/util/Services.h"
#include "platform/core/Log.h"
#include "platform/core/MainLoop.h"

Debug::State Debug::s_state;

namespace {

long long now_ms()
{
    return Services::loop().clock().now_ms();
}

}

void Debug::load_start(std::string_view str)
{
    load_dict.insert_or_assign(std::string(str), now_ms());
}

void Debug::load_stop(std::string_view str)
{
    auto start = load_dict.find(str);
    if (start == load_dict.end()) {
        vx::Log::warning("Debug::load_stop: timer \"" + std::string(str) + "\" was never started");
        return;
    }
    // The start stays in the map, so a second stop measures from it again.
    load_result += std::string(str) + ": " + std::to_string(now_ms() - start->second) + "ms\n";
}

void Debug::display_load_result()
{
    Notice::show(load_result);
}

void Debug::reset()
{
    // Assigned in place, so the references load_result and load_dict stay valid.
    s_state = {};
}
