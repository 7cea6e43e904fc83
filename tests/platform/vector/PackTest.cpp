/*
 * Builds packs in memory as zip archives and checks how they are registered, looked up and
 * refused. The helpers turn a map of paths to bytes into an archive whose pack.json lists named
 * drawings and pictures, and tests start from one good set and replace entries in it. PackRegistry
 * is shared by the whole process, so the fixture empties it around each test. register_pack()
 * throws PackError for a bad pack, while Pack::check() returns the problems as a list.
 */
#include "platform/vector/PackRegistry.h"

#include "platform/codec/Png.h"
#include "platform/codec/ZipArchive.h"
#include "platform/vector/PackError.h"
#include "platform/vector/SvgTestUtil.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using vx::Pack;
using vx::PackError;
using vx::PackRegistry;
using vx::ZipArchive;
using vx::test::svg;

using Files = std::map<std::string, std::vector<std::uint8_t>>;

std::vector<std::uint8_t> text_bytes(std::string const& text)
{
    return { text.begin(), text.end() };
}

// The map is sorted by path, so entries are written in the same order however a test added them.
std::vector<std::uint8_t> zip(Files const& files)
{
    std::vector<ZipArchive::NewEntry> entries;
    for (auto const& [name, bytes] : files)
        entries.push_back({ name, bytes });
    return ZipArchive::write(entries);
}

std::vector<std::uint8_t> tiny_png(std::uint32_t rgba)
{
    vx::Bitmap bitmap(2, 1);
    bitmap.fill(rgba);
    return vx::Png::encode(bitmap);
}

// The good pack: a drawing from a single file, one made of a file per frame, and a picture.
// Callers get a fresh copy that they may alter. The cry entry needs the longer raw string
// delimiter, because its transform contains a closing bracket followed by a quote, which would end
// a plain one.
Files sample_files()
{
    return {
        { "pack.json", text_bytes(R"({
            "drawings": [
              { "name": "hat_001", "file": "equip/hat.svg" },
              { "name": "emoticon_emoji", "frames": [
                  { "label": "smile", "file": "emoji/smile.svg" },
                  { "label": "cry", "file": "emoji/cry.svg" } ] }
            ],
            "pictures": [ { "name": "btn_done_off::png", "file": "ui/btn_done_off.png" } ]
          })") },
        { "equip/hat.svg", text_bytes(svg(R"(<rect id="head" width="4" height="2" fill="red"/>)")) },
        { "emoji/smile.svg", text_bytes(svg(R"(<rect id="bg" x="-360" y="-192" width="720" height="384"/>)")) },
        { "emoji/cry.svg", text_bytes(svg(R"svg(<g id="p1" transform="translate(10 20)"/>)svg")) },
        { "ui/btn_done_off.png", tiny_png(0x336699ffu) },
    };
}

class PackTest : public ::testing::Test {
protected:
    // Emptied before as well as after, so a test depends neither on leftovers nor on how the
    // previous one ended.
    void SetUp() override { PackRegistry::reset(); }
    void TearDown() override { PackRegistry::reset(); }
};

TEST_F(PackTest, RegisteredNamesLookUpDrawingsFramesAndPictures)
{
    PackRegistry::register_pack("emoji_assets", zip(sample_files()));

    // Drawings and pictures share one list, sorted by name; the frame labels below keep the
    // manifest's order instead, smile before cry.
    EXPECT_EQ(PackRegistry::names(), (std::vector<std::string> { "btn_done_off::png", "emoticon_emoji", "hat_001" }));
    auto hat = PackRegistry::drawing("hat_001");
    ASSERT_TRUE(hat);
    EXPECT_EQ(hat->make_drawing().child("head")->bounds(), (vx::Rect { 0, 0, 4, 2 }));

    auto emoji = PackRegistry::drawing("emoticon_emoji")->make_drawing();
    EXPECT_EQ(emoji.frame_labels(), (std::vector<std::string> { "smile", "cry" }));
    ASSERT_TRUE(emoji.goto_frame("cry"));
    EXPECT_EQ(emoji.child("p1")->y(), 20);

    auto picture = PackRegistry::picture_bitmap("btn_done_off::png");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), 2);
    EXPECT_EQ(picture->pixel(1, 0), 0x336699ffu);

    // Exact names only, and each kind under its own lookup.
    EXPECT_FALSE(PackRegistry::drawing("hat_00"));
    EXPECT_FALSE(PackRegistry::drawing("btn_done_off::png"));
    EXPECT_FALSE(PackRegistry::picture("hat_001"));
    EXPECT_FALSE(PackRegistry::picture_bitmap("btn_done_off"));
}

TEST_F(PackTest, ALaterPackReplacesANameAndResetEmptiesTheRegistry)
{
    PackRegistry::register_pack("equip", zip(sample_files()));
    auto files = sample_files();
    // The new manifest gives the drawing's name to a picture. The SVG files are still in the
    // archive without being listed, and that is no error.
    files["pack.json"] = text_bytes(R"({ "pictures": [ { "name": "hat_001", "file": "ui/btn_done_off.png" } ] })");
    PackRegistry::register_pack("konbini_equip", zip(files));

    // A name belongs to one kind at a time, so the later picture removes the drawing. Names the
    // second pack does not list stay from the first.
    EXPECT_FALSE(PackRegistry::drawing("hat_001"));
    EXPECT_TRUE(PackRegistry::picture("hat_001"));
    EXPECT_TRUE(PackRegistry::drawing("emoticon_emoji"));
    PackRegistry::reset();
    EXPECT_TRUE(PackRegistry::names().empty());
}

TEST_F(PackTest, ABadPackIsRefusedWholeWithPackAndEntryNamed)
{
    PackRegistry::register_pack("first", zip(sample_files()));
    // Compared again after each refusal: a pack that fails must leave no names behind and remove
    // none.
    auto const before = PackRegistry::names();

    struct Case {
        char const* what;
        std::string manifest;
        std::string expected;
    };
    // Faults in the manifest are reported against pack.json with a position counted from zero,
    // such as pictures[0]; faults in a listed file name that entry. The repeated name is used by a
    // drawing and a picture, so both kinds must draw on one set of names.
    Case const cases[] = {
        { "missing file", R"({ "drawings": [ { "name": "x", "file": "nope.svg" } ] })",
            "pack 'bad', entry 'nope.svg': missing from the pack" },
        { "repeated name",
            R"({ "drawings": [ { "name": "x", "file": "equip/hat.svg" } ], "pictures": [ { "name": "x", "file": "ui/btn_done_off.png" } ] })",
            "pack 'bad': pack.json: pictures[0]: name \"x\" appears twice" },
        { "climbing path", R"({ "drawings": [ { "name": "x", "file": "../hat.svg" } ] })",
            "pack 'bad': pack.json: drawings[0]: file \"../hat.svg\" is not a plain relative path inside the pack" },
        { "svg as picture", R"({ "pictures": [ { "name": "x", "file": "equip/hat.svg" } ] })",
            "pack 'bad', entry 'equip/hat.svg': a picture must be PNG or JPEG" },
        { "misspelt key", R"({ "drawing": [] })", "pack 'bad': pack.json: unknown key \"drawing\"" },
        { "not json", "{", "pack 'bad': pack.json: is not valid JSON" },
        { "framed frame",
            R"({ "drawings": [ { "name": "x", "frames": [ { "label": "a", "file": "framed.svg" } ] } ] })",
            "pack 'bad', entry 'framed.svg': the document of one frame cannot hold frames of its own" },
        { "broken svg", R"({ "drawings": [ { "name": "x", "file": "broken.svg" } ] })",
            "pack 'bad', entry 'broken.svg': line 1: not well-formed XML: Start-end tags mismatch" },
    };
    for (auto const& c : cases) {
        auto files = sample_files();
        files["pack.json"] = text_bytes(c.manifest);
        // Both files go into the pack of each case, yet they cause trouble just where the manifest
        // lists them.
        files["framed.svg"] = text_bytes(svg(R"(<g data-frame="one"/>)"));
        files["broken.svg"] = text_bytes("<svg><g></svg>");
        try {
            PackRegistry::register_pack("bad", zip(files));
            ADD_FAILURE() << c.what << " accepted";
        } catch (PackError const& error) {
            EXPECT_EQ(std::string(error.what()), c.expected) << c.what;
            EXPECT_EQ(error.pack(), "bad");
        }
        EXPECT_EQ(PackRegistry::names(), before) << c.what;
    }

    Files no_index = sample_files();
    no_index.erase("pack.json");
    EXPECT_THROW(PackRegistry::register_pack("bad", zip(no_index)), PackError);
    EXPECT_THROW(PackRegistry::register_pack("bad", text_bytes("not a zip")), PackError);
}

TEST_F(PackTest, DamagedPictureDataFailsWhenDecoded)
{
    auto files = sample_files();
    auto png = tiny_png(0xffffffffu);
    // Takes off the 12-byte end chunk of the PNG and 8 bytes before it. The start stays intact, so
    // the pack still registers and the damage shows when the pixels are asked for.
    png.resize(png.size() - 20);
    files["ui/btn_done_off.png"] = png;
    PackRegistry::register_pack("ui", zip(files));
    try {
        PackRegistry::picture_bitmap("btn_done_off::png");
        ADD_FAILURE() << "decoded a cut PNG";
    } catch (PackError const& error) {
        EXPECT_EQ(error.entry(), "ui/btn_done_off.png");
    }
}

TEST_F(PackTest, CheckListsEveryProblemOnce)
{
    auto files = sample_files();
    // The name is repeated and the first file does not exist, yet check() goes on and still reads
    // odd.svg. Problems of the manifest come first, then those of the files in listed order.
    files["pack.json"] = text_bytes(R"({ "drawings": [
        { "name": "a", "file": "gone.svg" }, { "name": "a", "file": "odd.svg" } ] })");
    files["odd.svg"] = text_bytes(svg("\n<text>hi</text>"));
    auto report = Pack::check("p", zip(files));
    EXPECT_EQ(report,
        (std::vector<std::string> {
            "pack.json: drawings[1]: name \"a\" appears twice",
            "gone.svg: missing from the pack",
            "odd.svg: line 2: unsupported element <text>, skipped",
        }));
    EXPECT_TRUE(Pack::check("p", zip(sample_files())).empty());
}

}
