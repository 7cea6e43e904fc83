/*
 * Reads and builds ZIP archives in memory with libzip. Opening an archive checks all its entry
 * headers against the name rules and the limits, and records the file entries in two parallel
 * lists that contains and read look names up in. Reading unpacks one entry in chunks and charges
 * it to a total kept for the archive's lifetime. Writing applies the same name rules, lets libzip
 * compress into a memory source, then copies the result out of that source. Failures are thrown as
 * ZipError naming the archive.
 */
#include "platform/codec/ZipArchive.h"

#include <zip.h>

#include <algorithm>
#include <set>

namespace vx {

namespace {

// Gives, for example, "archive 'a.zip', entry 'b.txt': no such entry"; the entry part is left out
// when the entry is empty.
std::string describe(std::string const& archive, std::string const& entry, std::string const& problem)
{
    std::string text = "archive '" + archive + "'";
    if (!entry.empty())
        text += ", entry '" + entry + "'";
    return text + ": " + problem;
}

// Also finishes the error, so it can be called once for each initialised error; the text is copied
// out first because libzip owns it.
std::string error_text(zip_error_t* error)
{
    std::string text = zip_error_strerror(error);
    zip_error_fini(error);
    return text;
}

std::string size_text(std::uint64_t bytes)
{
    return std::to_string(bytes) + " bytes";
}

}

// The base is built first, so describe sees both names before they are moved into the members.
ZipError::ZipError(std::string archive, std::string entry, std::string const& problem)
    : CodecError(describe(archive, entry, problem))
    , m_archive(std::move(archive))
    , m_entry(std::move(entry))
    , m_problem(problem)
{
}

void ZipArchive::ZipCloser::operator()(zip* archive) const
{
    // Closes without writing anything back, and frees the source the archive took over.
    zip_discard(archive);
}

ZipArchive::ZipArchive(std::string name, std::vector<std::uint8_t> bytes, ZipLimits limits)
    : m_name(std::move(name))
    , m_limits(limits)
    , m_bytes(std::move(bytes))
{
    // libzip would take no bytes at all for a new, empty archive.
    if (m_bytes.empty())
        fail({}, "no data, not a ZIP archive");
    zip_error_t error;
    zip_error_init(&error);
    // The buffer stays ours: libzip only borrows it for as long as m_zip lives.
    zip_source_t* source = zip_source_buffer_create(m_bytes.data(), m_bytes.size(), 0, &error);
    if (!source)
        fail({}, error_text(&error));
    // ZIP_CHECKCONS asks libzip for extra consistency checks between the archive's headers, and
    // fails the open if they disagree.
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive) {
        // libzip takes over the source only when the open succeeds, so here it is still ours to
        // free.
        zip_source_free(source);
        fail({}, "not a readable ZIP archive (" + error_text(&error) + ")");
    }
    zip_error_fini(&error);
    // From here on a throw in check_entries closes the archive through m_zip.
    m_zip.reset(archive);
    check_entries();
}

// Members are destroyed in reverse order, so m_zip is closed before the m_bytes it borrows.
// Defined here, where zip.h is included.
ZipArchive::~ZipArchive() = default;
ZipArchive::ZipArchive(ZipArchive&&) noexcept = default;
ZipArchive& ZipArchive::operator=(ZipArchive&&) noexcept = default;

void ZipArchive::fail(std::string entry, std::string const& problem) const
{
    throw ZipError(m_name, std::move(entry), problem);
}

void ZipArchive::check_entries()
{
    zip_int64_t count = zip_get_num_entries(m_zip.get(), 0);
    if (count < 0)
        fail({}, "cannot count entries");
    // Checked before the loop, so a huge count costs no work for each entry.
    if (static_cast<std::uint64_t>(count) > m_limits.max_entries)
        fail({}, std::to_string(count) + " entries, over the limit of " + std::to_string(m_limits.max_entries));

    std::set<std::string, std::less<>> seen;
    std::uint64_t declared_total = 0;
    for (zip_uint64_t index = 0; index < static_cast<zip_uint64_t>(count); ++index) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(m_zip.get(), index, ZIP_FL_ENC_GUESS, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME))
            fail("#" + std::to_string(index), "unreadable entry header");
        std::string entry = stat.name;
        // ZIP marks a folder by a trailing slash. It is cut off for the check because
        // is_safe_entry_name refuses the empty part after it.
        bool folder = !entry.empty() && entry.back() == '/';
        std::string_view checked
            = folder ? std::string_view(entry).substr(0, entry.size() - 1) : std::string_view(entry);
        if (!is_safe_entry_name(checked))
            fail(entry, "unsafe entry name");
        // Lookup is by name, so a second entry of the same name could not be told apart from the
        // first.
        if (!seen.insert(entry).second)
            fail(entry, "entry name appears twice");
        if (folder)
            continue;
        if ((stat.valid & ZIP_STAT_SIZE) && stat.size > m_limits.max_entry_size)
            fail(entry,
                "declared size " + size_text(stat.size) + " over the entry limit of "
                    + size_text(m_limits.max_entry_size));
        // zip_stat_init leaves size at 0 when none is declared, and such an entry is held to the
        // limits in read.
        declared_total += stat.size;
        if (declared_total > m_limits.max_total_size)
            fail(entry, "declared sizes add up past the archive limit of " + size_text(m_limits.max_total_size));
        // Position n in one list belongs to position n in the other. The indices are needed
        // because skipped folders make list positions differ from libzip's.
        m_entry_names.push_back(std::move(entry));
        m_entry_indices.push_back(index);
    }
}

bool ZipArchive::contains(std::string_view entry) const
{
    return std::find(m_entry_names.begin(), m_entry_names.end(), entry) != m_entry_names.end();
}

// Unpacks an entry by the index recorded at opening. The data is returned only once it has been
// read to its end within the limits.
std::vector<std::uint8_t> ZipArchive::read(std::string_view entry)
{
    auto found = std::find(m_entry_names.begin(), m_entry_names.end(), entry);
    if (found == m_entry_names.end())
        fail(std::string(entry), "no such entry");
    std::string const& name = *found;
    zip_uint64_t index = m_entry_indices[static_cast<std::size_t>(found - m_entry_names.begin())];

    std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file(zip_fopen_index(m_zip.get(), index, 0), &zip_fclose);
    if (!file)
        fail(name, std::string("cannot open (") + zip_strerror(m_zip.get()) + ")");

    // The declared size may lie, so the limits are enforced on what actually comes out.
    std::uint64_t allowed = std::min(m_limits.max_entry_size, m_limits.max_total_size - m_total_read);
    std::vector<std::uint8_t> data;
    std::uint8_t chunk[64 * 1024];
    for (;;) {
        zip_int64_t got = zip_fread(file.get(), chunk, sizeof chunk);
        if (got < 0)
            fail(name, std::string("damaged data (") + zip_file_strerror(file.get()) + ")");
        if (got == 0)
            break;
        // Tested before the chunk is appended, so data never grows past the limit.
        if (data.size() + static_cast<std::uint64_t>(got) > allowed) {
            // allowed is below the entry limit only when the archive's remaining total was the
            // smaller one, which decides the message.
            if (allowed < m_limits.max_entry_size)
                fail(name, "reading it would pass the archive limit of " + size_text(m_limits.max_total_size));
            fail(name, "larger than the entry limit of " + size_text(m_limits.max_entry_size));
        }
        data.insert(data.end(), chunk, chunk + got);
    }
    // Counts completed reads, so reading the same entry twice is charged twice.
    m_total_read += data.size();
    return data;
}

bool ZipArchive::is_safe_entry_name(std::string_view entry)
{
    if (entry.empty() || entry.front() == '/')
        return false;
    if (entry.find('\\') != std::string_view::npos || entry.find('\0') != std::string_view::npos)
        return false;
    // A colon would let a Windows reader see "C:name" as a drive or "name:stream" as a stream.
    if (entry.find(':') != std::string_view::npos)
        return false;
    // Walks the parts between slashes: "a//b" fails on its empty second part and "a/../b" on "..",
    // while "a/..b" passes.
    std::size_t start = 0;
    for (;;) {
        std::size_t end = entry.find('/', start);
        std::string_view part
            = entry.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        if (end == std::string_view::npos)
            return true;
        start = end + 1;
    }
}

// All names are checked before libzip is touched, so a bad one costs no compression.
std::vector<std::uint8_t> ZipArchive::write(std::span<NewEntry const> entries)
{
    std::string const archive_name = "(new archive)";
    std::set<std::string, std::less<>> seen;
    for (auto const& entry : entries) {
        if (!is_safe_entry_name(entry.name))
            throw ZipError(archive_name, entry.name, "unsafe entry name");
        if (!seen.insert(entry.name).second)
            throw ZipError(archive_name, entry.name, "entry name appears twice");
    }

    zip_error_t error;
    zip_error_init(&error);
    // An empty source that grows as libzip writes the archive into it.
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!target)
        throw ZipError(archive_name, {}, error_text(&error));
    // Kept past zip_close so the finished bytes can be read back out of it.
    zip_source_keep(target);
    std::unique_ptr<zip_source_t, decltype(&zip_source_free)> target_owner(target, &zip_source_free);
    std::unique_ptr<zip_t, ZipCloser> archive(zip_open_from_source(target, ZIP_TRUNCATE, &error));
    if (!archive)
        throw ZipError(archive_name, {}, error_text(&error));
    zip_error_fini(&error);

    for (auto const& entry : entries) {
        // The last argument 0 means libzip borrows the bytes. They are not read until zip_close,
        // so the caller's spans must stay valid for the whole call.
        zip_source_t* data = zip_source_buffer(archive.get(), entry.bytes.data(), entry.bytes.size(), 0);
        if (!data)
            throw ZipError(archive_name, entry.name, zip_strerror(archive.get()));
        zip_int64_t index = zip_file_add(archive.get(), entry.name.c_str(), data, ZIP_FL_ENC_UTF_8);
        // The archive owns data once the add succeeds; after a failure it must be freed here.
        if (index < 0) {
            zip_source_free(data);
            throw ZipError(archive_name, entry.name, zip_strerror(archive.get()));
        }
        zip_set_file_compression(archive.get(), static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0);
    }
    // The compression happens here. Success frees the handle, so it is released from its owner
    // below; after a failure it still exists and ZipCloser discards it.
    if (zip_close(archive.get()) != 0)
        throw ZipError(archive_name, {}, zip_strerror(archive.get()));
    (void)archive.release();

    std::vector<std::uint8_t> bytes;
    if (zip_source_open(target) != 0)
        throw ZipError(archive_name, {}, "cannot read the finished archive back");
    std::uint8_t chunk[64 * 1024];
    zip_int64_t got;
    // Ends on 0 at the end or on a negative error, which is told apart after the source is closed.
    while ((got = zip_source_read(target, chunk, sizeof chunk)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    zip_source_close(target);
    if (got < 0)
        throw ZipError(archive_name, {}, "cannot read the finished archive back");
    return bytes;
}

}
