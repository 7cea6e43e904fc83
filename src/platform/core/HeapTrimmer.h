#pragma once

#include "platform/core/Clock.h"
#include "platform/core/MainLoop.h"

#include <chrono>
#include <functional>

namespace vx {

// Gives the allocator's free pages back to the system once a burst of work has gone quiet.
// glibc keeps what was freed inside its heap, and a boot's parsed content or a tab's decoded
// pictures leave tens of megabytes of it behind; only a trim returns pages in the middle of
// the heap. Each `work_done()` moves the trim `quiet` later, so a burst costs one trim, but
// never more than `longest` after the burst began, so work that never pauses is trimmed too.
class HeapTrimmer {
public:
    using Trim = std::function<void()>;
    static constexpr Duration QUIET = std::chrono::seconds(1);
    static constexpr Duration LONGEST = std::chrono::seconds(5);

    explicit HeapTrimmer(
        MainLoop& loop, Trim trim = give_back_free_pages, Duration quiet = QUIET, Duration longest = LONGEST);
    ~HeapTrimmer();
    HeapTrimmer(HeapTrimmer const&) = delete;
    HeapTrimmer& operator=(HeapTrimmer const&) = delete;

    void work_done();
    int trims() const { return m_trims; }

    // malloc_trim(0) where the C library has it, logging what it gave back; else nothing.
    static void give_back_free_pages();

private:
    MainLoop& m_loop;
    Trim m_trim;
    Duration m_quiet;
    Duration m_longest;
    TimerId m_timer { 0 };
    Duration m_burst_began { 0 };
    int m_trims { 0 };
};

}
