// The format text comes with downloaded translations, so any text must give a result or a
// FormatError, never a crash or a runaway allocation.
#include "app/util/Formatter.h"

#include <array>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::string_view format(reinterpret_cast<char const*>(data), size);
    std::array<FormatValue, 6> values { FormatValue("ab"), FormatValue(-42.5), FormatValue(255), FormatValue(nullptr),
        FormatValue(true), FormatValue() };
    try {
        Formatter::format(format, values);
    } catch (FormatError const&) {
    }
    return 0;
}
