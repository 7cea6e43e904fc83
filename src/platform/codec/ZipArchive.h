#pragma once

#include "platform/codec/CodecError.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct zip;

namespace vx {

// A failure inside a ZIP archive; says which archive and, when known, which entry.
class ZipError : public CodecError {
public:
    ZipError(std::string archive, std::string entry, std::string const& problem);

    std::string const& archive() const { return m_archive; }
    std::string const& entry() const { return m_entry; }
    // What went wrong, without the names.
    std::string const& problem() const { return m_problem; }

private:
    std::string m_archive;
    std::string m_entry;
    std::string m_problem;
};

struct ZipLimits {
    std::uint64_t max_entry_size { 16u << 20 };
    // Sum of every entry read from one archive.
    std::uint64_t max_total_size { 256u << 20 };
    std::size_t max_entries { 4096 };
};

// A ZIP archive read from bytes in memory. Every entry name is checked when the archive is
// opened, so a name that could climb out of a folder never reaches a caller.
class ZipArchive {
public:
    struct NewEntry {
        std::string name;
        std::span<std::uint8_t const> bytes;
    };

    // name is only used in errors. Throws ZipError on a damaged archive, too many entries,
    // an unsafe or repeated entry name, or a declared size over the limits.
    ZipArchive(std::string name, std::vector<std::uint8_t> bytes, ZipLimits limits = {});
    ~ZipArchive();
    ZipArchive(ZipArchive&&) noexcept;
    ZipArchive& operator=(ZipArchive&&) noexcept;

    std::string const& name() const { return m_name; }
    // File entries in archive order; folder entries are left out.
    std::vector<std::string> const& entry_names() const { return m_entry_names; }
    bool contains(std::string_view entry) const;

    // Throws ZipError if the entry is missing, damaged, or larger than the limits allow.
    std::vector<std::uint8_t> read(std::string_view entry);

    // Relative, forward slashes only, no "." or ".." parts, no drive letter, no empty parts.
    static bool is_safe_entry_name(std::string_view entry);

    // Builds a deflated archive. Throws ZipError on an unsafe or repeated name.
    static std::vector<std::uint8_t> write(std::span<NewEntry const> entries);

private:
    struct ZipCloser {
        void operator()(zip* archive) const;
    };

    [[noreturn]] void fail(std::string entry, std::string const& problem) const;
    void check_entries();

    std::string m_name;
    ZipLimits m_limits;
    std::vector<std::uint8_t> m_bytes;
    std::unique_ptr<zip, ZipCloser> m_zip;
    std::vector<std::string> m_entry_names;
    std::vector<std::uint64_t> m_entry_indices;
    std::uint64_t m_total_read { 0 };
};

}
