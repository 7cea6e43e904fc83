#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace vx {

enum class LogLevel { Debug, Info, Warning, Error };

// App-wide log. The default sink writes to standard error; tests put their own sink in.
// Never give it a secret: sinks may write anywhere.
class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void debug(std::string_view text) { write(LogLevel::Debug, text); }
    static void info(std::string_view text) { write(LogLevel::Info, text); }
    static void warning(std::string_view text) { write(LogLevel::Warning, text); }
    static void error(std::string_view text) { write(LogLevel::Error, text); }
    static void write(LogLevel level, std::string_view text);

    // Returns the sink that was in place; an empty sink restores the default.
    static Sink set_sink(Sink sink);
    static void set_minimum_level(LogLevel level);
    static void reset();

private:
    static Sink s_sink;
    static LogLevel s_minimum;
};

}
