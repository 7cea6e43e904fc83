/*
 * Checks that a worker pool runs each task index once, whatever its size, and that run returns or
 * throws only when the tasks have ended. That is why the tests read their counters straight after
 * run. The rest covers how many workers a pool gets from the cores its thread may use.
 */
#include "platform/core/WorkerPool.h"

#include <gtest/gtest.h>

#ifdef __linux__
#include <sched.h>
#endif

#include <atomic>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

TEST(WorkerPool, RunsEveryTaskOnceWhateverTheNumberOfWorkers)
{
    for (int workers : { 0, 1, 3 }) {
        vx::WorkerPool pool(workers);
        // A count of 1 leaves workers idle, and 200 makes them take many tasks in turn.
        for (std::size_t count : { 1u, 7u, 200u }) {
            std::vector<std::atomic<int>> runs(count);
            pool.run(count, [&](std::size_t index) { ++runs[index]; });
            for (std::size_t i = 0; i < count; ++i)
                EXPECT_EQ(runs[i].load(), 1) << workers << " workers, task " << i << " of " << count;
        }
    }
}

TEST(WorkerPool, WithoutWorkersRunsOnTheCallerInOrder)
{
    vx::WorkerPool pool(0);
    // Plain containers will do, since a pool without workers runs its tasks on this thread.
    std::vector<std::size_t> order;
    std::set<std::thread::id> threads;
    pool.run(5, [&](std::size_t index) {
        order.push_back(index);
        threads.insert(std::this_thread::get_id());
    });
    EXPECT_EQ(order, (std::vector<std::size_t> { 0, 1, 2, 3, 4 }));
    EXPECT_EQ(threads, std::set<std::thread::id> { std::this_thread::get_id() });
}

TEST(WorkerPool, ThrowsATaskErrorAfterEveryTaskHasEnded)
{
    vx::WorkerPool pool(2);
    std::atomic<int> ended { 0 };
    EXPECT_THROW(pool.run(50,
                     [&](std::size_t index) {
                         // Counted before the throw, so failing tasks are included. Indexes 3, 13,
                         // 23, 33 and 43 throw, yet run reports a single error and all 50 are
                         // counted.
                         ++ended;
                         if (index % 10 == 3)
                             throw std::runtime_error("task failed");
                     }),
        std::runtime_error);
    EXPECT_EQ(ended.load(), 50);
    // The pool is still good for the next run.
    std::atomic<int> runs { 0 };
    pool.run(10, [&](std::size_t) { ++runs; });
    EXPECT_EQ(runs.load(), 10);
}

TEST(WorkerPool, DefaultSizeIsOneLessThanTheUsableCoresAtMostTheLimit)
{
    struct Case {
        int cores;
        int limit;
        int workers;
    };
    // The size is cores - 1, held between 0 and the limit: 15 cores give 14, cut to 3 or 8. No
    // cores or a negative limit gives 0, not a negative size.
    for (auto const& test : { Case { 1, 3, 0 }, Case { 2, 3, 1 }, Case { 4, 3, 3 }, Case { 15, 3, 3 },
             Case { 15, 8, 8 }, Case { 0, 3, 0 }, Case { 4, -1, 0 } })
        EXPECT_EQ(vx::WorkerPool::workers_for(test.cores, test.limit), test.workers)
            << test.cores << " cores, limit " << test.limit;
}

#ifdef __linux__
TEST(WorkerPool, APoolMadeOnTwoPinnedCoresHasOneWorker)
{
    cpu_set_t own;
    ASSERT_EQ(sched_getaffinity(0, sizeof own, &own), 0);
    if (CPU_COUNT(&own) < 2)
        GTEST_SKIP() << "this process may run on one core only";
    // The first two cores this process may use, pinned for one thread of its own.
    cpu_set_t two;
    CPU_ZERO(&two);
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < 2; ++cpu)
        if (CPU_ISSET(cpu, &own)) {
            CPU_SET(cpu, &two);
            ++taken;
        }
    int cores = 0;
    // Neither starting value is an expected result, so the checks fail if pinning fails and the
    // thread returns early.
    int workers = -1;
    std::thread pinned([&] {
        // Process id 0 means the calling thread, so the pinning ends with it and later tests keep
        // their cores.
        if (sched_setaffinity(0, sizeof two, &two) != 0)
            return;
        cores = vx::WorkerPool::usable_cores();
        workers = vx::WorkerPool(vx::WorkerPool::default_workers()).workers();
    });
    pinned.join();
    EXPECT_EQ(cores, 2);
    EXPECT_EQ(workers, 1);
}
#endif
