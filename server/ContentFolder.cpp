/*
 * Lists and finds files in two folders below the root, reading the disk afresh for each question.
 * scan() does the listing for streams and packs alike, and the lookups search its result, so a
 * name from outside is compared with entries found and not joined into a path. tag_of() keeps
 * digests in m_tags under the mutex, which spares unchanged files another read.
 */
#include "server/ContentFolder.h"

#include "platform/codec/Digest.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace vx {

namespace fs = std::filesystem;

// 128 bits of SHA-256 make a tag short enough for a file name and still unique in practice.
static constexpr std::size_t TAG_LENGTH = 32;

ContentFolder::ContentFolder(fs::path root)
    : m_root(std::move(root))
{
}

bool ContentFolder::is_plain_name(std::string_view name)
{
    // Refusing a leading dot rules out "." and "..", and the character set below has no path
    // separator.
    if (name.empty() || name.size() > 128 || name.front() == '.')
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'
            || c == '.';
    });
}

std::optional<std::string> ContentFolder::read_file(fs::path const& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A read that fails midway gives no result, so a caller does not take part of a file for the
    // whole.
    if (in.bad())
        return std::nullopt;
    return bytes;
}

std::string ContentFolder::tag_of(fs::path const& file) const
{
    std::error_code error;
    // Size and time are taken before the bytes. If the file changes in between, its tag is stored
    // with the older stamp, and the next call that sees a different stamp hashes it again.
    auto size = fs::file_size(file, error);
    auto modified = fs::last_write_time(file, error);
    {
        std::lock_guard lock(m_mutex);
        auto it = m_tags.find(file);
        if (it != m_tags.end() && it->second.size == size && it->second.modified == modified)
            return it->second.tag;
    }
    // Reading and hashing happen outside the lock; two threads may both do the work for one file,
    // and the later one overwrites the entry.
    auto bytes = read_file(file);
    if (!bytes)
        return {};
    auto tag = Digest::sha256_hex(*bytes).substr(0, TAG_LENGTH);
    std::lock_guard lock(m_mutex);
    m_tags[file] = Stamp { size, modified, tag };
    return tag;
}

std::vector<ContentFolder::Entry> ContentFolder::scan(fs::path const& folder, bool split_extension) const
{
    std::vector<Entry> entries;
    std::error_code error;
    // With the error argument, a folder that cannot be opened gives an empty list and does not
    // throw.
    for (auto const& item : fs::directory_iterator(folder, error)) {
        // symlink_status: a link is never followed, so it cannot lead out of the folder.
        if (!fs::is_regular_file(item.symlink_status()))
            continue;
        auto name = item.path().filename().string();
        if (!is_plain_name(name))
            continue;
        Entry entry;
        entry.file = item.path();
        entry.id = name;
        if (split_extension) {
            // The last dot splits the name: "a.b.png" has id "a.b" and extension ".png". A pack
            // without a dot is left out.
            auto dot = name.rfind('.');
            if (dot == std::string::npos || dot == 0)
                continue;
            entry.id = name.substr(0, dot);
            entry.extension = name.substr(dot);
        }
        entry.tag = tag_of(entry.file);
        // An empty tag means the file could not be read, for instance because it has just been
        // removed.
        if (!entry.tag.empty())
            entries.push_back(std::move(entry));
    }
    // Directory order is unspecified; sorting by id gives callers a steady order.
    std::sort(entries.begin(), entries.end(), [](Entry const& a, Entry const& b) { return a.id < b.id; });
    return entries;
}

std::vector<ContentFolder::Entry> ContentFolder::streams() const
{
    return scan(m_root / "config_stream", false);
}

std::vector<ContentFolder::Entry> ContentFolder::packs() const
{
    return scan(m_root / "packs", true);
}

std::optional<ContentFolder::Entry> ContentFolder::stream(std::string_view id) const
{
    if (!is_plain_name(id))
        return std::nullopt;
    for (auto& entry : streams()) {
        if (entry.id == id)
            return entry;
    }
    return std::nullopt;
}

std::optional<ContentFolder::Entry> ContentFolder::pack_by_served_name(std::string_view name) const
{
    if (!is_plain_name(name))
        return std::nullopt;
    for (auto& entry : packs()) {
        // Id "cats", tag "ab12" and extension ".png" match "cats_ab12.png"; once the file's tag
        // changes, the old name finds nothing.
        if (entry.id + "_" + entry.tag + entry.extension == name)
            return entry;
    }
    return std::nullopt;
}

std::optional<std::string> ContentFolder::read_stream(std::string_view id) const
{
    auto entry = stream(id);
    if (!entry)
        return std::nullopt;
    return read_file(entry->file);
}

}
