// Feeds arbitrary bytes to pack reading, as a downloaded pack would arrive.
#include "platform/vector/Pack.h"
#include "platform/vector/PackError.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::vector<std::uint8_t> bytes(data, data + size);
    try {
        vx::Pack pack = vx::Pack::read("fuzz.pack", bytes);
        for (auto const& [name, definition] : pack.drawings()) {
            for (auto const& frame : definition->frames())
                (void)frame.bounds();
        }
    } catch (vx::PackError const&) {
    }
    (void)vx::Pack::check("fuzz.pack", bytes);
    return 0;
}
