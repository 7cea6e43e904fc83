#pragma once

#include <cstdint>

namespace vx {

// What the whole process has used, all its threads together, as the system counts it (what
// `top` shows): processor time since the process started and the memory resident now.
struct ProcessUsage {
    double cpu_seconds { 0 };
    std::uint64_t resident_bytes { 0 };

    // Zeros where the system does not tell.
    static ProcessUsage now();
};

}
