// Field lists arrive in graph request addresses.
#include "server/GraphFields.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    try {
        vx::GraphFields::parse(std::string_view(reinterpret_cast<char const*>(data), size));
    } catch (vx::GraphFieldsError const&) {
    }
    return 0;
}
