/*
 * Swaps a recording sink in on construction and hands the old one back on destruction, so nested
 * captures must end in reverse order.
 */
#include "platform/core/LogCapture.h"

#include <algorithm>

namespace vx {

LogCapture::LogCapture()
    : m_previous(Log::set_sink([this](LogLevel, std::string_view text) { m_lines.emplace_back(text); }))
{
}

LogCapture::~LogCapture()
{
    Log::set_sink(std::move(m_previous));
}

bool LogCapture::contains(std::string_view text) const
{
    return std::any_of(
        m_lines.begin(), m_lines.end(), [&](auto const& line) { return line.find(text) != std::string::npos; });
}

}
