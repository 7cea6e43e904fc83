/*
 * Times one write and one read of a key-value store kept in a real file. Each benchmark opens its
 * store on a StoreFile declared just before it, so the store is closed again before the folder is
 * removed.
 */
#include "platform/store/KeyValueStore.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// A store file in a fresh temporary folder, removed afterwards. Writes are durable, so the
// figure for set includes the sync to disk.
class StoreFile {
public:
    StoreFile()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vx-store-bench-XXXXXX").string();
        // mkdtemp writes the final name over the X characters in place, so it needs the string's
        // own buffer, and m_folder takes the name after the call.
        if (!mkdtemp(pattern.data()))
            std::abort();
        m_folder = pattern;
    }
    ~StoreFile() { std::filesystem::remove_all(m_folder); }
    std::string path() const { return (m_folder / "store.db").string(); }

private:
    std::filesystem::path m_folder;
};

void set(benchmark::State& state)
{
    StoreFile file;
    vx::KeyValueStore store(file.path());
    int i = 0;
    for (auto _ : state)
        store.set("version", "config_stream/equip", std::to_string(i++));
}
BENCHMARK(set)->Unit(benchmark::kMicrosecond);

void get(benchmark::State& state)
{
    StoreFile file;
    vx::KeyValueStore store(file.path());
    for (int i = 0; i < 100; ++i)
        store.set("version", "config_stream/" + std::to_string(i), std::to_string(i));
    for (auto _ : state)
        benchmark::DoNotOptimize(store.get("version", "config_stream/42"));
}
BENCHMARK(get)->Unit(benchmark::kMicrosecond);

}
