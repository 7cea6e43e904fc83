/*
 * Runs submitted jobs in order on one worker thread. The mutex guards the job list and both flags;
 * m_wake rouses the worker and m_idle those in wait_idle().
 */
#include "platform/core/BackgroundQueue.h"

#include "platform/core/Log.h"

#include <exception>

namespace vx {

// m_thread is the last member declared, so the mutex, conditions and flags exist before work()
// starts.
BackgroundQueue::BackgroundQueue()
    : m_thread([this] { work(); })
{
}

BackgroundQueue::~BackgroundQueue()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_jobs.clear();
    }
    m_wake.notify_all();
    m_thread.join();
}

void BackgroundQueue::submit(std::function<void()> job)
{
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void BackgroundQueue::wait_idle()
{
    std::unique_lock lock(m_mutex);
    // The running job has already left the list, so m_busy has to be checked too.
    m_idle.wait(lock, [this] { return m_jobs.empty() && !m_busy; });
}

void BackgroundQueue::work()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
        if (m_stopping)
            return;
        auto job = std::move(m_jobs.front());
        m_jobs.pop_front();
        m_busy = true;
        // Unlocked while the job runs, so that submit() does not block, even from the job itself.
        lock.unlock();
        try {
            job();
        } catch (std::exception const& error) {
            Log::error(std::string("BackgroundQueue: a job failed: ") + error.what());
        }
        lock.lock();
        m_busy = false;
        if (m_jobs.empty())
            m_idle.notify_all();
    }
}

}
