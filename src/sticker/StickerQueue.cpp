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

void StickerQueue::drop_the_rest()
{
    for (auto& running : m_running)
        running.wait();
    m_running.clear();
}

void StickerQueue::add(Work work)
{
    while (m_running.size() >= m_at_once)
        write_oldest();
    m_running.push_back(std::async(std::launch::async, std::move(work)));
    // Say what is done early, so a long batch shows its progress.
    while (!m_running.empty() && m_running.front().wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        write_oldest();
}

void StickerQueue::finish()
{
    while (!m_running.empty())
        write_oldest();
}

void StickerQueue::write_oldest()
{
    auto oldest = std::move(m_running.front());
    m_running.pop_front();
    try {
        auto file = oldest.get();
        vx::AtomicFile::write(file.out, file.bytes);
        m_out << file.said << "\n";
    } catch (vx::FileWriteError const& error) {
        drop_the_rest();
        throw StickerError(error.what());
    } catch (...) {
        drop_the_rest();
        throw;
    }
}
