/*
 * Drives the pack tool through its command line entry, in process, and compares exit status and
 * printed text. The fixture builds a fresh pack from the sample sources before each test, and the
 * tests then list, check, render and measure it. Rendered files are decoded again, so the
 * assertions look at pixels rather than at encoded bytes. The expected texts are exact, so a
 * change of wording or of the sample sources has to be made here too.
 */
#include "tools/packtool/PackTool.h"

#include "platform/codec/Png.h"
#include "platform/vector/PackRegistry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using vx::PackTool;

// What a shell would see of one run: the exit status and the two output streams, kept apart.
struct Result {
    int status;
    std::string out;
    std::string err;
};

Result run(std::vector<std::string> const& args)
{
    std::ostringstream out, err;
    int status = PackTool::run(args, out, err);
    return { status, out.str(), err.str() };
}

// Binary mode matters, as the bytes go on to the PNG decoder and the pack registry. A file that
// cannot be opened gives an empty list.
std::vector<std::uint8_t> read_bytes(fs::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

void write_text(fs::path const& path, std::string const& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

class PackToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A folder named after the test keeps tests running at the same time out of each other's
        // files.
        m_dir = fs::path(VX_BINARY_DIR) / "test-work" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Leftovers of an earlier run must go, or the check that a refused build writes no pack
        // could fail on an old file.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        m_pack = (m_dir / "sample.pack").string();
        // A fatal failure here makes the framework skip the test body, which would have no pack to
        // work on.
        ASSERT_EQ(run({ "build", SOURCE, m_pack }).status, 0);
    }

    static constexpr char const* SOURCE = VX_SOURCE_DIR "/tests/fixtures/vector/pack";
    fs::path m_dir;
    std::string m_pack;
};

TEST_F(PackToolTest, BuiltPackListsAndChecksClean)
{
    auto listed = run({ "list", m_pack });
    EXPECT_EQ(listed.status, 0);
    // The columns are kind, name and detail, split by tabs. A drawing with no named frames ends
    // after its name.
    EXPECT_EQ(listed.out,
        "picture\tbtn_done_off::png\tpng\n"
        "drawing\temoticon_emoji\tframes: emoji_wave, emoji_duo\n"
        "drawing\tshirt_001\n");
    EXPECT_EQ(run({ "check", m_pack }).status, 0);
    EXPECT_EQ(run({ "check", SOURCE }).out, std::string(SOURCE) + ": ok\n");

    // The built file registers in the app's runtime as it is.
    vx::PackRegistry::reset();
    // The registry is static: it is emptied first so that the drawing can come only from this
    // pack, and afterwards so that later tests in the process start without it.
    vx::PackRegistry::register_pack("sample", read_bytes(m_pack));
    EXPECT_TRUE(vx::PackRegistry::drawing("shirt_001"));
    vx::PackRegistry::reset();
}

TEST_F(PackToolTest, CheckGivesALinePerProblemAndFails)
{
    fs::path source = m_dir / "broken";
    // Two separate faults in the list: the second entry reuses a name, and the third points to a
    // file that is not written below.
    write_text(source / "pack.json", R"({ "drawings": [
        { "name": "a", "file": "a.svg" }, { "name": "a", "file": "b.svg" }, { "name": "c", "file": "gone.svg" } ] })");
    write_text(source / "a.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\">\n<image href=\"x.png\"/></svg>");
    write_text(source / "b.svg", "<svg/>");

    auto checked = run({ "check", source.string() });
    EXPECT_EQ(checked.status, 1);
    std::string const at = source.string() + ": ";
    // All three problems come out of one run, so the first does not end the check. Entries count
    // from 0, which makes the second one drawings[1].
    EXPECT_EQ(checked.out,
        at + "pack.json: drawings[1]: name \"a\" appears twice\n" + at
            + "a.svg: line 2: unsupported element <image>, skipped\n" + at + "gone.svg: missing from the pack\n");

    // Building refuses the errors and leaves nothing behind.
    auto built = run({ "build", source.string(), (m_dir / "broken.pack").string() });
    EXPECT_EQ(built.status, 1);
    EXPECT_NE(built.err.find("appears twice"), std::string::npos) << built.err;
    EXPECT_FALSE(fs::exists(m_dir / "broken.pack"));
}

TEST_F(PackToolTest, RenderDrawsAChildAtScaleFromItsBoundsCorner)
{
    fs::path png = m_dir / "top.png";
    ASSERT_EQ(
        run({ "render", m_pack, "shirt_001", "--child", "body_top", "--scale", "8", "--out", png.string() }).status, 0);
    auto bitmap = vx::Png::decode(read_bytes(png));
    // body_top's own box is 14 x 10.75 units.
    EXPECT_EQ(bitmap.width(), 112);
    // 10.75 units at scale 8 are 86 pixels.
    EXPECT_EQ(bitmap.height(), 86);
    // The low byte is alpha: the corner of the box is empty, while a point well inside the shape
    // is solid.
    EXPECT_EQ(bitmap.pixel(0, 0) & 0xff, 0u);
    EXPECT_EQ(bitmap.pixel(56, 60) & 0xff, 0xffu);

    fs::path frame = m_dir / "duo.png";
    ASSERT_EQ(run({ "render", m_pack, "emoticon_emoji", "--frame", "emoji_duo", "--out", frame.string() }).status, 0);
    auto layer = vx::Png::decode(read_bytes(frame));
    EXPECT_EQ(layer.width(), 720);
    EXPECT_EQ(layer.height(), 384);
    // One point near the top and one near the bottom tell the two halves of the layer apart, and
    // would catch a flipped picture.
    EXPECT_EQ(layer.pixel(10, 10), 0xa0e7ffffu);
    EXPECT_EQ(layer.pixel(10, 380), 0x406040ffu);
}

TEST_F(PackToolTest, BoundsPrintsWhatTheRuntimeMeasures)
{
    EXPECT_EQ(run({ "bounds", m_pack, "shirt_001" }).out, "-7 -9.75 16.25 10.75\n");
    // The child is 11 units high while the whole drawing measures 10.75, so a child is measured
    // without its placement in the drawing.
    EXPECT_EQ(run({ "bounds", m_pack, "shirt_001", "--child", "arm_front_top" }).out, "-2.5 -0.5 5 11\n");
    // With a left edge of 280 followed by 40, the last two numbers can only be width and height,
    // not right and bottom.
    EXPECT_EQ(
        run({ "bounds", m_pack, "emoticon_emoji", "--frame", "emoji_wave", "--child", "fg" }).out, "280 -170 40 40\n");
}

TEST_F(PackToolTest, MistakesFailWithAClearLine)
{
    struct Case {
        std::vector<std::string> args;
        int status;
        // Empty where the wording is left open and only the presence of some message is checked.
        std::string err;
    };
    std::string const pack = m_pack;
    // Status 1 is a known command that failed; status 2 is a command the tool does not have.
    Case const cases[] = {
        { { "bounds", pack, "shirt_001", "--child", "cape" }, 1,
            "packtool: shirt_001: no child \"cape\" in frame \"\" (children: body_top, arm_front_top)\n" },
        { { "bounds", pack, "emoticon_emoji", "--frame", "sad" }, 1,
            "packtool: emoticon_emoji: no frame \"sad\" (frames: emoji_wave, emoji_duo)\n" },
        { { "render", pack, "shirt_001", "--scale", "big", "--out", "x.png" }, 1,
            "packtool: --scale needs a positive number, not \"big\"\n" },
        { { "render", pack, "shirt_001" }, 1, "packtool: render needs --out FILE.png\n" },
        { { "render", pack, "btn_done_off::png", "--scale", "2", "--out", "x.png" }, 1,
            "packtool: btn_done_off::png: a picture takes no --frame, --child or --scale\n" },
        { { "list", (m_dir / "none.pack").string() }, 1, "" },
        { { "fly" }, 2, "" },
    };
    for (auto const& c : cases) {
        auto result = run(c.args);
        EXPECT_EQ(result.status, c.status) << c.args[0];
        if (!c.err.empty())
            EXPECT_EQ(result.err, c.err);
        else
            EXPECT_FALSE(result.err.empty());
    }
}

}
