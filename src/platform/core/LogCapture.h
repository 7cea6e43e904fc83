#pragma once

#include "platform/core/Log.h"

#include <string>
#include <vector>

namespace vx {

// Collects log lines while it lives (tests read them), then puts the previous sink back.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(LogCapture const&) = delete;
    LogCapture& operator=(LogCapture const&) = delete;

    std::vector<std::string> const& lines() const { return m_lines; }
    bool contains(std::string_view text) const;
    void clear() { m_lines.clear(); }

private:
    std::vector<std::string> m_lines;
    Log::Sink m_previous;
};

}
