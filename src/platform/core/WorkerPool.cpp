/*
 * Spreads the indices 0 to count - 1 of a task over worker threads and the caller. run() publishes
 * a round under the mutex, wakes the workers and joins them in drain(), so a pool without workers
 * still finishes. The pool has room for a single round's state, so calls to run() must not overlap
 * or nest.
 */
#include "platform/core/WorkerPool.h"

#include <algorithm>
#include <utility>

#ifdef __linux__
#include <sched.h>
#endif

namespace vx {

int WorkerPool::default_workers(int limit)
{
    return workers_for(usable_cores(), limit);
}

int WorkerPool::workers_for(int cores, int limit)
{
    // 4 cores and a limit of 8 give 3, leaving one core for the caller; 1 core gives 0. The inner
    // max keeps clamp's upper bound from falling below 0.
    return std::clamp(cores - 1, 0, std::max(limit, 0));
}

int WorkerPool::usable_cores()
{
#ifdef __linux__
    // A process pinned to a few cores (taskset, a container's cpuset) sees all of the machine's in
    // hardware_concurrency(); more workers than its cores only take turns with the main thread.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        return std::max(CPU_COUNT(&allowed), 1);
#endif
    return std::max(static_cast<int>(std::thread::hardware_concurrency()), 1);
}

WorkerPool::WorkerPool(int workers)
{
    for (int i = 0; i < workers; ++i)
        m_threads.emplace_back([this] { work(); });
}

WorkerPool::~WorkerPool()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (auto& thread : m_threads)
        thread.join();
}

void WorkerPool::run(std::size_t count, std::function<void(std::size_t)> const& task)
{
    if (count == 0)
        return;
    {
        std::lock_guard lock(m_mutex);
        m_task = &task;
        m_count = count;
        m_next = 0;
        m_finished = 0;
        m_error = nullptr;
        ++m_round;
    }
    m_wake.notify_all();
    drain();
    std::unique_lock lock(m_mutex);
    // Waits for tasks still running in workers too, since they use the caller's task by reference.
    m_done.wait(lock, [this] { return m_finished == m_count; });
    m_task = nullptr;
    if (auto error = std::exchange(m_error, nullptr))
        std::rethrow_exception(error);
}

void WorkerPool::work()
{
    std::size_t seen = 0;
    while (true) {
        {
            std::unique_lock lock(m_mutex);
            // The round number tells a new round from a spurious wake-up.
            m_wake.wait(lock, [&] { return m_stopping || m_round != seen; });
            if (m_stopping)
                return;
            seen = m_round;
        }
        drain();
    }
}

void WorkerPool::drain()
{
    std::unique_lock lock(m_mutex);
    while (m_task && m_next < m_count) {
        std::size_t const index = m_next++;
        auto const& task = *m_task;
        lock.unlock();
        std::exception_ptr error;
        try {
            task(index);
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        // Only the first error is kept and the other indices still run; storing it before the
        // count completes lets run() find it.
        if (error && !m_error)
            m_error = error;
        if (++m_finished == m_count)
            m_done.notify_all();
    }
}

}
