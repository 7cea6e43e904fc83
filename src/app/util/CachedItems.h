#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace vx {
class KeyValueStore;
}

// Keeps the content cache from stopping every later start over one damaged file. Each cached
// item has a record (its size and SHA-256) in the store area "cache_record" next to its version,
// written with the file; a file read back is used only when it still matches. An item read from
// the cache that does not match, or fails to load, is dropped and fetched once more in the same
// boot; a fresh copy that fails stops the boot as before. The versions stay what decides what to
// fetch.
class CachedItems {
public:
    static inline std::string const AREA = "cache_record";

    // Records what was just written under `key` (a pack id or a stream key).
    static void record(vx::KeyValueStore& store, std::string const& key, std::string_view bytes);
    // The bytes are the ones recorded under `key`. A file without a record (stored before
    // records were kept, or the app ended before recording it) does not match.
    static bool intact(vx::KeyValueStore const& store, std::string const& key, std::string_view bytes);

    // This boot reads queue item `item` from `file` in the cache; its version and record are under `key`.
    void read_from_cache(std::string const& item, std::string const& key, std::filesystem::path const& file);
    // Drops an item this boot read from the cache: its file, version and record go, so it is
    // missing from then on. False when the item was not read from the cache (it was downloaded, or
    // has been dropped already): then nothing changes and its failure stands.
    bool drop(std::string const& item, vx::KeyValueStore& store);

private:
    struct Source {
        std::string key;
        std::filesystem::path file;
    };
    std::map<std::string, Source, std::less<>> m_from_cache;
};
