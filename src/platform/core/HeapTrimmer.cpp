/*
 * Delays a heap trim until work has gone quiet, using one loop timer that each work_done()
 * replaces.
 */
#include "platform/core/HeapTrimmer.h"

#include "platform/core/Log.h"
#include "platform/core/ProcessUsage.h"

#include <algorithm>
#include <string>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace vx {

HeapTrimmer::HeapTrimmer(MainLoop& loop, Trim trim, Duration quiet, Duration longest)
    : m_loop(loop)
    , m_trim(std::move(trim))
    , m_quiet(quiet)
    , m_longest(longest)
{
}

// The timer's callback holds this, so it must not outlive the object.
HeapTrimmer::~HeapTrimmer()
{
    if (m_timer)
        m_loop.cancel(m_timer);
}

void HeapTrimmer::work_done()
{
    auto now = m_loop.clock().now();
    if (m_timer)
        m_loop.cancel(m_timer);
    else
        m_burst_began = now;
    // With the default times, work 4.5 s into a burst waits min(1, 0.5) = 0.5 s, and work past 5 s
    // gets no delay.
    auto delay = std::min(m_quiet, std::max(Duration { 0 }, m_burst_began + m_longest - now));
    m_timer = m_loop.call_after(delay, [this] {
        // Cleared before the trim, so work_done() called from it begins a new burst.
        m_timer = 0;
        ++m_trims;
        m_trim();
    });
}

void HeapTrimmer::give_back_free_pages()
{
#ifdef __GLIBC__
    auto before = ProcessUsage::now().resident_bytes;
    auto start = std::chrono::steady_clock::now();
    malloc_trim(0);
    auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    auto after = ProcessUsage::now().resident_bytes;
    // If memory grew meanwhile, the difference is 0.
    Log::info("HeapTrimmer: gave back " + std::to_string((before - std::min(before, after)) >> 10) + " KiB in "
        + std::to_string(took.count()) + " us");
#endif
}

}
