#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace vx {

// A few threads for pure work that the calling thread splits up and waits for: run() hands out
// task indices to the workers and to the caller itself, and returns when every task is done. The
// tasks must touch only what they are given (no GL, no app state). A pool of no workers runs
// everything on the caller, in index order.
class WorkerPool {
public:
    // What a small pool should have here: one less than the cores this process may run on, at
    // most `limit`.
    static int default_workers(int limit = 3);
    // One less than `cores`, at most `limit`, never below none.
    static int workers_for(int cores, int limit = 3);
    // The cores the calling thread may run on: its affinity mask where the system has one, else
    // the machine's cores.
    static int usable_cores();

    explicit WorkerPool(int workers = default_workers());
    ~WorkerPool();
    WorkerPool(WorkerPool const&) = delete;
    WorkerPool& operator=(WorkerPool const&) = delete;

    int workers() const { return static_cast<int>(m_threads.size()); }

    // Runs task(0) .. task(count - 1), each once, and waits for all of them. When tasks throw,
    // one of their exceptions is thrown here once every task has ended. One run at a time.
    void run(std::size_t count, std::function<void(std::size_t)> const& task);

private:
    void work();
    // Takes and runs tasks of the current run until none is left.
    void drain();

    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::function<void(std::size_t)> const* m_task { nullptr };
    std::size_t m_count { 0 };
    std::size_t m_next { 0 };
    std::size_t m_finished { 0 };
    // Bumped by each run, so a worker joins a run once.
    std::size_t m_round { 0 };
    std::exception_ptr m_error;
    bool m_stopping { false };
};

}
