/*
 * Exercises an archive reader and its writer on bytes held in memory. Archives come from
 * ZipArchive::write for the round trip, or from raw_zip, which goes around the writer's name
 * checks and so can produce input the reader has to refuse. Refusal has two moments: the
 * constructor rejects bad names, damaged bytes and sizes over the limits, while read rejects
 * corrupt data, absent entries and a spent total. The errors are expected to carry the label given
 * to the constructor and, where one entry is at fault, its name.
 */
#include "platform/codec/ZipArchive.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

using vx::ZipArchive;
using vx::ZipError;

std::vector<std::uint8_t> bytes_of(std::string const& text)
{
    return { text.begin(), text.end() };
}

// Builds an archive straight through libzip, so names the writer would refuse can be tried.
std::vector<std::uint8_t> raw_zip(std::vector<std::pair<std::string, std::string>> const& entries)
{
    zip_error_t error;
    zip_error_init(&error);
    // The buffer starts empty and grows as libzip writes to it, so no file on disk is involved.
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    // zip_close gives up the archive's own reference to the source. This extra one keeps the
    // finished bytes readable afterwards, and the last zip_source_free returns it.
    zip_source_keep(target);
    zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    for (auto const& [name, content] : entries) {
        // With a final 0 libzip neither frees nor copies the data, so the strings in entries must
        // stay alive until zip_close has read them.
        zip_source_t* data = zip_source_buffer(archive, content.data(), content.size(), 0);
        // A successful add hands the source over to the archive; after a failed one it still
        // belongs to the caller.
        if (zip_file_add(archive, name.c_str(), data, ZIP_FL_ENC_UTF_8) < 0)
            zip_source_free(data);
    }
    // The entries are compressed and written here, not when they are added, so target holds a
    // complete archive only from this point.
    zip_close(archive);
    std::vector<std::uint8_t> out;
    zip_source_open(target);
    std::uint8_t chunk[4096];
    zip_int64_t got;
    // Zero marks the end and a negative result an error; both end the loop.
    while ((got = zip_source_read(target, chunk, sizeof chunk)) > 0)
        out.insert(out.end(), chunk, chunk + got);
    zip_source_close(target);
    zip_source_free(target);
    return out;
}

TEST(ZipArchive, WrittenEntriesReadBackInOrder)
{
    auto json = bytes_of("{}");
    auto svg = bytes_of("<svg/>");
    // The pattern repeats after 251 bytes, which does not divide any power of two, so a block lost
    // or moved at a usual buffer boundary would change the content.
    std::vector<std::uint8_t> big(200000);
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<std::uint8_t>(i * 7 % 251);
    std::vector<ZipArchive::NewEntry> entries {
        { "pack.json", json },
        { "draw/hat.svg", svg },
        { "big.bin", big },
        { "empty", {} },
    };
    ZipArchive archive("hats.pack", ZipArchive::write(entries));

    EXPECT_EQ(archive.entry_names(), (std::vector<std::string> { "pack.json", "draw/hat.svg", "big.bin", "empty" }));
    EXPECT_TRUE(archive.contains("draw/hat.svg"));
    // Lookup takes the whole stored path, so the bare file name does not match.
    EXPECT_FALSE(archive.contains("hat.svg"));
    EXPECT_EQ(archive.read("draw/hat.svg"), svg);
    EXPECT_EQ(archive.read("big.bin"), big);
    EXPECT_TRUE(archive.read("empty").empty());
}

// A folder is stored as a name that ends in a slash. The archive must open although
// is_safe_entry_name refuses "a/", so folders are treated apart from files.
TEST(ZipArchive, FolderEntriesAreNotListed)
{
    ZipArchive archive("a.zip", raw_zip({ { "draw/", "" }, { "draw/a.svg", "x" } }));
    EXPECT_EQ(archive.entry_names(), std::vector<std::string> { "draw/a.svg" });
}

TEST(ZipArchive, EntryNameSafety)
{
    struct Case {
        char const* name;
        bool safe;
    };
    // The rule works on whole path parts: "a..b.png" passes because its dots sit inside a part,
    // while a part that is empty, "." or ".." is refused. Backslashes and drive letters are
    // refused too, since Windows reads them as a separator and a root.
    Case const cases[] = {
        { "pack.json", true },
        { "a/b/c.png", true },
        { "a..b.png", true },
        { "", false },
        { "/etc/passwd", false },
        { "../up.svg", false },
        { "a/../../up.svg", false },
        { "a/..", false },
        { "./a.svg", false },
        { "a//b.svg", false },
        { "a\\b.svg", false },
        { "C:/win.ini", false },
        { "c:win.ini", false },
        { "a/", false },
    };
    for (auto const& c : cases)
        EXPECT_EQ(ZipArchive::is_safe_entry_name(c.name), c.safe) << c.name;
}

TEST(ZipArchive, UnsafeOrRepeatedNamesRefuseTheArchive)
{
    // Each bad name follows a good entry, so the check has to go past the first entry and the
    // error has to name the right one.
    for (std::string bad : { "../evil.svg", "/abs.svg", "x\\y.svg", "D:/z.svg" }) {
        try {
            ZipArchive archive("bad.pack", raw_zip({ { "ok.svg", "a" }, { bad, "b" } }));
            ADD_FAILURE() << "accepted " << bad;
        } catch (ZipError const& error) {
            EXPECT_EQ(error.archive(), "bad.pack");
            EXPECT_EQ(error.entry(), bad);
            EXPECT_NE(std::string(error.what()).find("unsafe"), std::string::npos) << error.what();
        }
    }

    // libzip will not write a repeated name, so the second one is renamed in the bytes.
    auto repeated = raw_zip({ { "a.svg", "1" }, { "b.svg", "2" } });
    // Both names have five characters, so changing one letter leaves the offsets and lengths
    // valid. ZIP stores a name in the local header and again in the central directory, so the loop
    // patches each match.
    std::string const from = "b.svg";
    for (auto at = std::search(repeated.begin(), repeated.end(), from.begin(), from.end()); at != repeated.end();
         at = std::search(at, repeated.end(), from.begin(), from.end()))
        *at = 'a';
    EXPECT_THROW(ZipArchive("dup.pack", repeated), ZipError);
}

TEST(ZipArchive, WriterRefusesUnsafeAndRepeatedNames)
{
    auto one = bytes_of("1");
    std::vector<ZipArchive::NewEntry> unsafe { { "../a", one } };
    // Even the same name with the same content is refused; nothing is merged silently.
    std::vector<ZipArchive::NewEntry> repeated { { "a", one }, { "a", one } };
    EXPECT_THROW(ZipArchive::write(unsafe), ZipError);
    EXPECT_THROW(ZipArchive::write(repeated), ZipError);
}

TEST(ZipArchive, DamagedArchivesAreRefusedWithTheirName)
{
    auto good = raw_zip({ { "a.svg", std::string(1000, 'a') } });
    // No bytes, bytes without ZIP structure, and a valid archive cut in half. The cut loses the
    // central directory, which ZIP keeps at the end, so the entries cannot be listed.
    std::vector<std::vector<std::uint8_t>> damaged {
        {},
        bytes_of("not a zip at all"),
        std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size() / 2)),
    };
    for (auto const& bytes : damaged) {
        try {
            ZipArchive archive("broken.pack", bytes);
            ADD_FAILURE() << "accepted " << bytes.size() << " bytes";
        } catch (ZipError const& error) {
            EXPECT_EQ(error.archive(), "broken.pack");
            EXPECT_NE(std::string(error.what()).find("broken.pack"), std::string::npos);
        }
    }
}

TEST(ZipArchive, CorruptedEntryDataFailsOnRead)
{
    std::string content(5000, 'q');
    auto bytes = raw_zip({ { "a.bin", content } });
    // Flip bytes inside the compressed data, just past the 30-byte local header and the name.
    for (std::size_t i = 40; i < 50; ++i)
        bytes[i] ^= 0x5a;
    // Opening must still succeed, because the directory is intact; the damage shows only when the
    // entry is inflated and checked.
    ZipArchive archive("flip.pack", bytes);
    EXPECT_THROW(archive.read("a.bin"), ZipError);
}

TEST(ZipArchive, LimitsAreEnforced)
{
    auto bytes
        = raw_zip({ { "a", std::string(100, 'a') }, { "b", std::string(100, 'b') }, { "c", std::string(100, 'c') } });

    EXPECT_THROW(
        ZipArchive("n.pack", bytes, { .max_entry_size = 1000, .max_total_size = 1000, .max_entries = 2 }), ZipError);
    EXPECT_THROW(
        ZipArchive("e.pack", bytes, { .max_entry_size = 99, .max_total_size = 1000, .max_entries = 10 }), ZipError);
    // Each entry just fits its limit of 100, but together they come to 300, one more than the
    // total allows.
    EXPECT_THROW(
        ZipArchive("t.pack", bytes, { .max_entry_size = 100, .max_total_size = 299, .max_entries = 10 }), ZipError);

    // Reading the same entry again counts again: the total guards what is inflated, not what is declared.
    ZipArchive archive("r.pack", bytes, { .max_entry_size = 100, .max_total_size = 300, .max_entries = 3 });
    // Three reads of 100 bytes use up the 300 exactly, which is allowed. The fourth would make 400
    // and is refused, although the same entry was read before.
    archive.read("a");
    archive.read("b");
    archive.read("c");
    try {
        archive.read("a");
        ADD_FAILURE() << "read past the total";
    } catch (ZipError const& error) {
        EXPECT_EQ(error.entry(), "a");
    }
}

TEST(ZipArchive, MissingEntryNamesIt)
{
    ZipArchive archive("m.pack", raw_zip({ { "a", "x" } }));
    try {
        archive.read("nope.svg");
        ADD_FAILURE();
    } catch (ZipError const& error) {
        EXPECT_EQ(error.entry(), "nope.svg");
        EXPECT_EQ(std::string(error.what()), "archive 'm.pack', entry 'nope.svg': no such entry");
    }
}

}
