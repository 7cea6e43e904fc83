/*
 * Runs each piece of work as its own future, chained to the one added before it. The work
 * overlaps, but a write first waits for the previous future, so files appear in the order added
 * and a failure travels down the chain. Messages are printed by the thread that calls add() or
 * finish(), from the front of the queue.
 */
#include "sticker/StickerQueue.h"

#include "sticker/StickerError.h"

#include "platform/store/AtomicFile.h"

#include <algorithm>
#include <ostream>
#include <thread>

StickerQueue::StickerQueue(std::ostream& out, unsigned at_once)
    : m_out(out)
    , m_at_once(at_once > 0 ? at_once : std::max(1u, std::thread::hardware_concurrency()))
{
}

StickerQueue::~StickerQueue()
{
    drop_the_rest();
}

void StickerQueue::add(Work work)
{
    // A finished future counts until its message is said, so a full queue blocks here on the
    // oldest one.
    while (m_running.size() >= m_at_once)
        say_oldest();
    // The copy in `before` keeps the previous result reachable after say_oldest() has popped it.
    m_last = std::async(std::launch::async, [work = std::move(work), before = m_last] {
        auto file = work();
        // In the order added, and not at all after a failure, which this passes on.
        if (before.valid())
            before.get();
        try {
            vx::AtomicFile::write(file.out, file.bytes);
        } catch (vx::FileWriteError const& error) {
            throw StickerError(error.what());
        }
        return file.said;
    }).share();
    m_running.push_back(m_last);
    // Say what is done early, so a long batch shows its progress.
    while (!m_running.empty() && m_running.front().wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        say_oldest();
}

void StickerQueue::finish()
{
    while (!m_running.empty())
        say_oldest();
}

void StickerQueue::say_oldest()
{
    auto oldest = std::move(m_running.front());
    m_running.pop_front();
    try {
        m_out << oldest.get() << "\n";
    } catch (...) {
        // Waits for the later threads before the exception reaches the caller.
        drop_the_rest();
        throw;
    }
}

void StickerQueue::drop_the_rest()
{
    // wait() and not get(), which would rethrow a stored failure, even out of the destructor.
    for (auto& running : m_running)
        running.wait();
    m_running.clear();
}
