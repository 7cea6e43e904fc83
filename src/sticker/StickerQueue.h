#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <future>
#include <iosfwd>
#include <string>
#include <vector>

// Encodes and writes on other threads while the frame draws the next picture: the encoders touch
// no app state, and a batch spends most of its time in them. Files are written, and said, in the
// order they were added; after a failure nothing later is written.
class StickerQueue {
public:
    // A file ready to write and what to say once it is.
    struct File {
        std::filesystem::path out;
        std::vector<std::uint8_t> bytes;
        std::string said;
    };
    using Work = std::function<File()>;

    // `at_once` encodings run side by side at most (0: one per processor).
    explicit StickerQueue(std::ostream& out, unsigned at_once = 0);
    // Waits for what still runs and writes none of it.
    ~StickerQueue();
    StickerQueue(StickerQueue const&) = delete;
    StickerQueue& operator=(StickerQueue const&) = delete;

    void add(Work work);
    // Writes everything added; rethrows the first failure, after which nothing is left.
    void finish();

private:
    void say_oldest();
    void drop_the_rest();

    std::ostream& m_out;
    unsigned m_at_once;
    // What each has to say once written, oldest first.
    std::deque<std::shared_future<std::string>> m_running;
    // The last added: the next one writes only after it.
    std::shared_future<std::string> m_last;
};
