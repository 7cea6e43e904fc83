/*
 * Runs batches of numbered tasks on pools with and without worker threads and counts what was
 * executed. A run returns only when its batch is done, so the results are read straight after it
 * without waiting.
 */
#include "platform/core/WorkerPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

TEST(WorkerPool, RunsEveryTaskOnceWhateverTheNumberOfWorkers)
{
    // One pool serves three batches in a row, from a single task to far more tasks than threads.
    for (int workers : { 0, 1, 3 }) {
        vx::WorkerPool pool(workers);
        for (std::size_t count : { 1u, 7u, 200u }) {
            // One counter for each task, so a task that was skipped or run twice shows by its
            // index; they are atomic because workers may run side by side.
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
    std::vector<std::size_t> order;
    std::set<std::thread::id> threads;
    pool.run(5, [&](std::size_t index) {
        // Needs no lock, because without workers the calling thread runs the tasks.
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
                         ++ended;
                         // Tasks 3, 13, 23, 33 and 43 throw after counting themselves. The caller
                         // sees a single exception, and the other tasks still have to run.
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
