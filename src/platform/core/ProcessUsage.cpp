/*
 * Fills one snapshot from two system sources, getrusage for processor time and /proc/self/statm
 * for memory; each figure stays zero when its source fails.
 */
#include "platform/core/ProcessUsage.h"

#include <sys/resource.h>
#include <unistd.h>

#include <fstream>

namespace vx {

namespace {

double seconds_of(timeval const& time)
{
    // Whole seconds plus microseconds scaled down: 2 s and 500000 us give 2.5.
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

}

ProcessUsage ProcessUsage::now()
{
    ProcessUsage usage;
    rusage own {};
    if (getrusage(RUSAGE_SELF, &own) == 0)
        usage.cpu_seconds = seconds_of(own.ru_utime) + seconds_of(own.ru_stime);
    // The second field of statm is the resident set, in pages.
    std::ifstream statm("/proc/self/statm");
    std::uint64_t size = 0;
    std::uint64_t resident = 0;
    long page = sysconf(_SC_PAGESIZE);
    if (statm >> size >> resident && page > 0)
        usage.resident_bytes = resident * static_cast<std::uint64_t>(page);
    return usage;
}

}
