/*
 * Keeps items in the order they were added and has at most m_parallel of them in progress. pump()
 * starts items, fetch() reads or downloads one, and finish() stores its bytes, reports and pumps
 * again, while fail() empties the queue. There are no locks: everything is meant to run on the
 * main loop's thread. Items are known by their index, which stays valid until clear() because none
 * is removed singly.
 */
#include "platform/net/FetchQueue.h"

#include "platform/core/MainLoop.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vx {

FetchQueue::FetchQueue(MainLoop& loop, HttpTransport& transport, int parallel)
    : m_loop(loop)
    , m_transport(transport)
    , m_parallel(std::max(1, parallel))
    , m_generation(std::make_shared<std::uint64_t>(0))
{
}

FetchQueue::~FetchQueue() = default;

void FetchQueue::add_file(std::string id, std::filesystem::path path, ItemDone done)
{
    add(Item { std::move(id), std::move(path), {}, std::move(done), false, {} });
}

void FetchQueue::add_download(std::string id, std::string url, ItemDone done)
{
    add(Item { std::move(id), {}, std::move(url), std::move(done), false, {} });
}

void FetchQueue::refetch(std::string const& id, std::string url, ItemDone done)
{
    auto it = m_index.find(id);
    if (it == m_index.end() || !m_items[it->second].fetched)
        throw std::logic_error("FetchQueue: item '" + id + "' cannot be fetched again before it was fetched");
    Item& item = m_items[it->second];
    item.fetched = false;
    item.bytes.clear();
    item.path.clear();
    item.url = std::move(url);
    item.done = std::move(done);
    // The count drops, so loaded_fraction() can go back: with four of four fetched, it falls from
    // 1.0 to 0.75.
    --m_fetched;
    m_again.push_back(it->second);
    pump();
}

void FetchQueue::add(Item item)
{
    if (m_index.contains(item.id))
        throw std::invalid_argument("FetchQueue: item '" + item.id + "' is queued twice");
    m_index[item.id] = m_items.size();
    m_items.push_back(std::move(item));
    if (m_started)
        pump();
}

void FetchQueue::start()
{
    m_started = true;
    pump();
}

// Requests under way are not cancelled; the new generation makes their replies void, which is why
// m_running can go straight to zero. The progress and failure handlers stay, but start() is needed
// again.
void FetchQueue::clear()
{
    ++*m_generation;
    m_items.clear();
    m_index.clear();
    m_next = 0;
    m_again.clear();
    m_fetched = 0;
    m_running = 0;
    m_started = false;
}

double FetchQueue::loaded_fraction() const
{
    return m_items.empty() ? 0.0 : static_cast<double>(m_fetched) / static_cast<double>(m_items.size());
}

std::string const* FetchQueue::content(std::string const& id) const
{
    auto it = m_index.find(id);
    if (it == m_index.end() || !m_items[it->second].fetched)
        return nullptr;
    // The pointer holds only until the queue is cleared or an item is added, which may move the
    // items; a refetch empties the string.
    return &m_items[it->second].bytes;
}

// With six items and four slots, start() launches items 0 to 3 and leaves m_next at 4; each
// completion then frees a slot for the next one.
void FetchQueue::pump()
{
    while (m_started && m_running < m_parallel) {
        std::size_t index = m_next;
        if (!m_again.empty()) {
            index = m_again.front();
            m_again.pop_front();
        } else if (m_next < m_items.size()) {
            ++m_next;
        } else {
            return;
        }
        ++m_running;
        fetch(index);
    }
}

void FetchQueue::fetch(std::size_t index)
{
    // The weak pointer expires with the queue and the number changes on clear(), so a late reply
    // is recognised in both cases before it touches any member.
    std::weak_ptr<std::uint64_t> alive = m_generation;
    std::uint64_t generation = *m_generation;
    auto current = [alive, generation] {
        auto live = alive.lock();
        return live && *live == generation;
    };
    Item const& item = m_items[index];
    if (!item.url.empty()) {
        m_transport.send(HttpRequest::get(item.url), [this, index, current](HttpResult result) {
            if (!current())
                return;
            if (result.ok())
                finish(index, std::move(result.body));
            else
                fail(index, result.replied ? "HTTP status " + std::to_string(result.status) : result.error);
        });
        return;
    }
    // Files are read on the loop too, so every item completes the same way: later, never inside start().
    m_loop.post([this, index, current] {
        if (!current())
            return;
        // The item is looked up again, since items added meanwhile may have moved the vector's
        // storage.
        std::ifstream in(m_items[index].path, std::ios::binary);
        if (!in) {
            fail(index, "cannot read " + m_items[index].path.string());
            return;
        }
        std::ostringstream bytes;
        bytes << in.rdbuf();
        finish(index, std::move(bytes).str());
    });
}

void FetchQueue::finish(std::size_t index, std::string bytes)
{
    Item& item = m_items[index];
    item.fetched = true;
    item.bytes = std::move(bytes);
    ++m_fetched;
    --m_running;
    std::uint64_t generation = *m_generation;
    // Copied because the callback may add, refetch or clear, any of which can move, overwrite or
    // destroy the item. The slot is already free by now, so a refetch from inside it can start at
    // once.
    auto done = item.done;
    std::string id = item.id;
    if (done)
        done(id);
    // The item's completion, or the progress report, may clear the queue.
    if (generation == *m_generation && m_progress)
        m_progress(loaded_fraction());
    if (generation == *m_generation)
        pump();
}

void FetchQueue::fail(std::size_t index, std::string const& error)
{
    // Identifier and handler are copied before clear() destroys the item. The handler runs last,
    // on an empty queue, so it may fill and start it again.
    std::string id = m_items[index].id;
    auto failure = m_failure;
    clear();
    if (failure)
        failure(id, error);
}

}
