/*
 * Shares a run's task indices between waiting threads and the caller. run() publishes the task
 * under the mutex, wakes the workers and joins in through drain(), then waits until the finished
 * count reaches the total.
 */
#include "platform/core/WorkerPool.h"

#include <algorithm>
#include <utility>

namespace vx {

int WorkerPool::default_workers(int limit)
{
    int const cores = static_cast<int>(std::thread::hardware_concurrency());
    // An unknown core count is reported as 0, giving -1, which is clamped to 0: the caller then
    // does all the work.
    return std::clamp(cores - 1, 0, limit);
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
    m_done.wait(lock, [this] { return m_finished == m_count; });
    // Cleared under the lock, so a worker that wakes late finds no task instead of a pointer to
    // the caller's expired one.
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
        // Only the first exception is kept. A failed task still counts as finished, or run() would
        // wait forever.
        if (error && !m_error)
            m_error = error;
        if (++m_finished == m_count)
            m_done.notify_all();
    }
}

}
