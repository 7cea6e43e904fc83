#pragma once

#include "platform/net/HttpTransport.h"

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vx {

class MainLoop;

// Reads files and downloads addresses, several at a time. Each item has an identifier by which
// its bytes are found once fetched. The first failure stops the queue and empties it.
class FetchQueue {
public:
    using ItemDone = std::function<void(std::string const& id)>;
    using Progress = std::function<void(double loaded_fraction)>;
    using Failure = std::function<void(std::string const& id, std::string const& error)>;

    FetchQueue(MainLoop& loop, HttpTransport& transport, int parallel = 4);
    ~FetchQueue();
    FetchQueue(FetchQueue const&) = delete;
    FetchQueue& operator=(FetchQueue const&) = delete;

    void add_file(std::string id, std::filesystem::path path, ItemDone done);
    void add_download(std::string id, std::string url, ItemDone done);
    // Fetches an item that has been fetched once more, from `url` this time: its bytes go, it
    // counts as not fetched and comes before the items not yet started. Throws
    // std::logic_error for an item that is not queued or not fetched yet.
    void refetch(std::string const& id, std::string url, ItemDone done);
    void on_progress(Progress progress) { m_progress = std::move(progress); }
    void on_failure(Failure failure) { m_failure = std::move(failure); }

    void start();
    // Stops, drops every item and its bytes; replies still on their way are ignored.
    void clear();

    bool started() const { return m_started; }
    std::size_t size() const { return m_items.size(); }
    std::size_t fetched_count() const { return m_fetched; }
    bool all_fetched() const { return !m_items.empty() && m_fetched == m_items.size(); }
    double loaded_fraction() const;
    // The fetched bytes of an item, or nullptr while it is not fetched.
    std::string const* content(std::string const& id) const;

private:
    struct Item {
        std::string id;
        std::filesystem::path path;
        std::string url;
        ItemDone done;
        bool fetched { false };
        std::string bytes;
    };

    void add(Item item);
    void pump();
    void fetch(std::size_t index);
    void finish(std::size_t index, std::string bytes);
    void fail(std::size_t index, std::string const& error);

    MainLoop& m_loop;
    HttpTransport& m_transport;
    int m_parallel;
    std::vector<Item> m_items;
    std::map<std::string, std::size_t> m_index;
    std::size_t m_next { 0 };
    // Items to fetch again, ahead of m_next.
    std::deque<std::size_t> m_again;
    std::size_t m_fetched { 0 };
    int m_running { 0 };
    bool m_started { false };
    Progress m_progress;
    Failure m_failure;
    // Replies carry the generation they were asked in; a cleared queue ignores older ones.
    std::shared_ptr<std::uint64_t> m_generation;
};

}
