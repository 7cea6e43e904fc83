// The format text comes with downloaded translations, so any text must give a result or a
// FormatError, never a crash or a runaway allocation.
#include "platform/format/Formatter.h"

#include <array>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::string_view format(reinterpret_cast<char const*>(data), size);
    std::array<vx::FormatValue, 6> values { vx::FormatValue("ab"), vx::FormatValue(-42.5), vx::FormatValue(255),
        vx::FormatValue(nullptr), vx::FormatValue(true), vx::FormatValue() };
    try {
        vx::Formatter::format(format, values);
    } catch (vx::FormatError const&) {
    }
    return 0;
}
