/*
 * Sends each log line to the installed sink or, when there is none, to standard error.
 */
#include "platform/core/Log.h"

#include <cstdio>

namespace vx {

Log::Sink Log::s_sink;
LogLevel Log::s_minimum = LogLevel::Info;

static char const* level_name(LogLevel level)
{
    switch (level) {
    case LogLevel::Debug:
        return "debug";
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "?";
}

void Log::write(LogLevel level, std::string_view text)
{
    // A sink gets every level; the minimum filters only the standard error path.
    if (s_sink) {
        s_sink(level, text);
        return;
    }
    if (level < s_minimum)
        return;
    // The precision bounds the read, since a string_view need not end in a null byte.
    std::fprintf(stderr, "[%s] %.*s\n", level_name(level), static_cast<int>(text.size()), text.data());
}

Log::Sink Log::set_sink(Sink sink)
{
    Sink previous = std::move(s_sink);
    s_sink = std::move(sink);
    return previous;
}

void Log::set_minimum_level(LogLevel level)
{
    s_minimum = level;
}

void Log::reset()
{
    s_sink = {};
    s_minimum = LogLevel::Info;
}

}
