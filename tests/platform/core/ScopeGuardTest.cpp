/*
 * Uses a vector of ids as a record of which guards ran and in what order, to pin when a guard
 * acts: on a normal exit and during an exception, but not once dismissed.
 */
#include "platform/core/ScopeGuard.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

// Holds a pointer, so a copy kept inside a guard still writes to the test's log.
struct Undo {
    std::vector<int>* log;
    int id;
    void operator()() const { log->push_back(id); }
};

}

TEST(ScopeGuard, RestoresOnReturnAndOnThrowInReverseOrder)
{
    std::vector<int> log;
    {
        vx::ScopeGuard first(Undo { &log, 1 });
        vx::ScopeGuard second(Undo { &log, 2 });
    }
    EXPECT_EQ(log, (std::vector<int> { 2, 1 }));

    log.clear();
    EXPECT_THROW(
        {
            vx::ScopeGuard first(Undo { &log, 1 });
            vx::ScopeGuard second(Undo { &log, 2 });
            throw std::runtime_error("draw failed");
        },
        std::runtime_error);
    EXPECT_EQ(log, (std::vector<int> { 2, 1 }));
}

TEST(ScopeGuard, ADismissedGuardKeepsTheChangeOnlyWhenTheBlockGetsThrough)
{
    std::vector<int> log;
    // The dismissal comes last, so a throw before it still rolls back: with fail set the log gets
    // 1, otherwise it stays empty.
    auto transaction = [&log](bool fail) {
        vx::ScopeGuard rollback(Undo { &log, 1 });
        if (fail)
            throw std::runtime_error("write failed");
        rollback.dismiss();
    };
    transaction(false);
    EXPECT_TRUE(log.empty());
    EXPECT_THROW(transaction(true), std::runtime_error);
    EXPECT_EQ(log, (std::vector<int> { 1 }));
}

TEST(ScopeGuard, ARestoreThatFailsOnANormalExitReachesTheCaller)
{
    // Destructors are noexcept by default, so this passes only if the guard's destructor permits
    // exceptions; otherwise the throw would end in std::terminate.
    auto leave = [] { vx::ScopeGuard end([] { throw std::logic_error("no pass was begun"); }); };
    EXPECT_THROW(leave(), std::logic_error);
}
