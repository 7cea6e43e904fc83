#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

// The content the back end serves: streams in "config_stream/<id>" and picture packs in
// "packs/<id><ext>". Each file's tag is a digest of its bytes, so a changed file gets a new tag.
// Only regular files with plain names are seen; nothing else of the disk is ever reached.
class ContentFolder {
public:
    struct Entry {
        std::string id;
        std::string extension; // packs only, with its dot
        std::string tag;
        std::filesystem::path file;
    };

    explicit ContentFolder(std::filesystem::path root);

    std::filesystem::path const& root() const { return m_root; }
    std::vector<Entry> streams() const;
    std::vector<Entry> packs() const;

    std::optional<Entry> stream(std::string_view id) const;
    // The pack served as id + "_" + tag + extension, only while that is its current tag.
    std::optional<Entry> pack_by_served_name(std::string_view name) const;
    // The bytes of a stream, or nullopt when there is none.
    std::optional<std::string> read_stream(std::string_view id) const;

    // Letters, digits, "_", "-" and "." (not first): a name that can only mean a file of its folder.
    static bool is_plain_name(std::string_view name);
    static std::optional<std::string> read_file(std::filesystem::path const& file);

private:
    std::vector<Entry> scan(std::filesystem::path const& folder, bool split_extension) const;
    std::string tag_of(std::filesystem::path const& file) const;

    struct Stamp {
        std::uintmax_t size { 0 };
        std::filesystem::file_time_type modified;
        std::string tag;
    };

    std::filesystem::path m_root;
    mutable std::mutex m_mutex;
    mutable std::map<std::filesystem::path, Stamp> m_tags;
};

}
