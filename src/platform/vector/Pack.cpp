/*
 * Turns a pack's entries into parsed drawings and checked pictures. Both read() and check() run
 * the same load(), which fetches the index, parses the manifest and then goes through drawings and
 * pictures in manifest order. What differs is the report pointer: without one the first problem is
 * thrown as PackError, with one it is written down and loading goes on with the next item.
 */
#include "platform/vector/Pack.h"

#include "platform/vector/PackError.h"

#include <memory>

namespace vx {

namespace {

// Collects problems when checking, throws the first one when reading.
class Problems {
public:
    // The report is borrowed and must outlive this object; null selects throwing.
    Problems(std::string pack, std::vector<std::string>* report)
        : m_pack(std::move(pack))
        , m_report(report)
    {
    }

    void add(std::string const& entry, std::string const& text)
    {
        // When reading, add() does not return, so the return or continue after a call to it
        // matters only when checking.
        if (!m_report)
            throw PackError(m_pack, entry, text);
        m_report->push_back(entry.empty() ? text : entry + ": " + text);
    }

private:
    std::string m_pack;
    std::vector<std::string>* m_report;
};

// The closure shares ownership of the archive, so it stays open as long as any copy of the reader
// exists. Asking contains() first lets an absent entry come back as nothing instead of as a failed
// read.
Pack::EntryReader zip_reader(std::shared_ptr<ZipArchive> archive)
{
    return [archive](std::string const& entry) -> std::optional<std::vector<std::uint8_t>> {
        if (!archive->contains(entry))
            return std::nullopt;
        return archive->read(entry);
    };
}

}

Pack Pack::read(std::string const& name, std::vector<std::uint8_t> bytes, ZipLimits const& limits)
{
    std::shared_ptr<ZipArchive> archive;
    // Opening the archive comes before load() and its Problems, so a ZipError from here is turned
    // into a PackError by hand.
    try {
        archive = std::make_shared<ZipArchive>(name, std::move(bytes), limits);
    } catch (ZipError const& error) {
        throw PackError(name, error.entry(), error.problem());
    }
    return load(name, zip_reader(archive), nullptr);
}

Pack Pack::read(std::string const& name, EntryReader const& entries)
{
    return load(name, entries, nullptr);
}

std::vector<std::string> Pack::check(std::string const& name, std::vector<std::uint8_t> bytes)
{
    std::vector<std::string> report;
    try {
        auto archive = std::make_shared<ZipArchive>(name, std::move(bytes));
        // The pack itself is dropped; only the lines gathered in the report count. Entries that
        // fail to unpack are reported inside load(), so the handler below serves the opening of
        // the archive.
        load(name, zip_reader(archive), &report);
    } catch (ZipError const& error) {
        report.push_back((error.entry().empty() ? std::string() : error.entry() + ": ") + error.problem());
    }
    return report;
}

std::vector<std::string> Pack::check(std::string const& name, EntryReader const& entries)
{
    std::vector<std::string> report;
    load(name, entries, &report);
    return report;
}

Pack Pack::load(std::string const& name, EntryReader const& entries, std::vector<std::string>* report)
{
    Problems problems(name, report);
    Pack pack;
    pack.m_name = name;

    auto fetch = [&](std::string const& entry) -> std::optional<std::vector<std::uint8_t>> {
        std::optional<std::vector<std::uint8_t>> bytes;
        // A failure in the reader becomes a problem of this entry. When reading, the PackError
        // that add() throws inside a handler is not caught by the handler beside it and leaves
        // load().
        try {
            bytes = entries(entry);
        } catch (ZipError const& error) {
            problems.add(entry, error.problem());
            return std::nullopt;
        } catch (std::exception const& error) {
            problems.add(entry, error.what());
            return std::nullopt;
        }
        if (!bytes)
            problems.add(entry, "missing from the pack");
        return bytes;
    };
    auto index = fetch(std::string(PackManifest::FILE_NAME));
    // Without the index no other entry is known, so there is nothing more to check.
    if (!index)
        return pack;
    std::vector<std::string> manifest_problems;
    pack.m_manifest = PackManifest::parse(
        std::string_view(reinterpret_cast<char const*>(index->data()), index->size()), manifest_problems);
    // These lines already start with the index's file name, so the entry is left empty to avoid
    // naming it twice. When reading, getting past this loop means the manifest had no problems.
    for (auto const& text : manifest_problems)
        problems.add({}, text);

    // Parses one document; the subset's skipped features are only worth a line when checking.
    auto parse = [&](std::string const& file) -> std::optional<std::vector<DrawingFrame>> {
        auto bytes = fetch(file);
        if (!bytes)
            return std::nullopt;
        std::vector<SvgParser::Issue> issues;
        try {
            // With a null pointer no issues are gathered, so the loop below does nothing when
            // reading.
            auto frames = SvgParser::parse(*bytes, report ? &issues : nullptr);
            for (auto const& issue : issues)
                problems.add(
                    file, (issue.line > 0 ? "line " + std::to_string(issue.line) + ": " : std::string()) + issue.text);
            return frames;
        } catch (SvgError const& error) {
            problems.add(file, error.what());
            return std::nullopt;
        }
    };

    for (auto const& entry : pack.m_manifest.drawings) {
        std::vector<DrawingFrame> frames;
        if (!entry.file.empty()) {
            auto parsed = parse(entry.file);
            if (!parsed)
                continue;
            frames = std::move(*parsed);
        } else {
            for (auto const& frame : entry.frames) {
                auto parsed = parse(frame.file);
                if (!parsed)
                    continue;
                // The size is tested first, so front() is not called on an empty list. An accepted
                // document has one unlabelled frame, which then takes its label from the manifest.
                if (parsed->size() != 1 || !parsed->front().label().empty()) {
                    problems.add(frame.file, "the document of one frame cannot hold frames of its own");
                    continue;
                }
                frames.push_back(parsed->front().relabelled(frame.label));
            }
            // A frame that failed was not added: with three listed and one bad, 2 differs from 3
            // and the whole drawing is left out rather than kept with a gap.
            if (frames.size() != entry.frames.size())
                continue;
        }
        // emplace keeps the first of two equal names. That arises only when checking, since
        // reading has already stopped at the duplicate.
        pack.m_drawings.emplace(entry.name, std::make_shared<DrawingDefinition const>(std::move(frames)));
    }
    for (auto const& entry : pack.m_manifest.pictures) {
        auto bytes = fetch(entry.file);
        if (!bytes)
            continue;
        try {
            // The picture is built before emplace runs, so one that is refused leaves no entry
            // behind.
            pack.m_pictures.emplace(entry.name, std::make_shared<Picture const>(name, entry.file, std::move(*bytes)));
        } catch (PackError const&) {
            problems.add(entry.file, "a picture must be PNG or JPEG");
        }
    }
    return pack;
}

}
