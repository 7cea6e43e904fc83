#include "sticker/StickerCommand.h"

#include "main/PictureInk.h"

#include "app/util/Assets.h"
#include "app/util/GameState.h"

#include "platform/codec/Jpeg.h"
#include "platform/codec/Png.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

namespace fs = std::filesystem;

std::string const CONTENT = std::string(VX_BINARY_DIR) + "/content";

class StickerCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path()
            / (std::string("vx_sticker_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        aiko = file("aiko.json", R"({"name": "Aiko", "gender": 1, "skin": 1,
            "equip": [10012, 10020, 10084, 10080, 10070, 10183, 10139, 10144]})");
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string file(std::string const& name, std::string const& text)
    {
        std::ofstream(folder / name) << text;
        return (folder / name).string();
    }

    int run(std::vector<std::string> arguments)
    {
        out.str("");
        err.str("");
        return StickerCommand::run(arguments, out, err);
    }

    std::vector<std::uint8_t> bytes(std::string const& name)
    {
        std::ifstream in(folder / name, std::ios::binary);
        return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
    }

    fs::path folder;
    std::string aiko;
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(StickerCommandTest, WritesTheSharedPictureAsPngOrJpeg)
{
    auto png = (folder / "41.png").string();
    ASSERT_EQ(run({ "--content", CONTENT, "--emoji", "41", "--p1", aiko, "--p2", aiko, "--out", png }), 0) << err.str();
    EXPECT_NE(out.str().find("wrote"), std::string::npos);
    auto picture = vx::Png::decode(bytes("41.png"));
    EXPECT_EQ(picture.width(), 720);
    EXPECT_EQ(picture.height(), 464);
    EXPECT_EQ(picture.pixel(5, 460) & 0xFF, 0xFFu) << "opaque, the caption band at the bottom";

    auto jpg = (folder / "11.jpg").string();
    ASSERT_EQ(run({ "--content", CONTENT, "--emoji", "11", "--p1", aiko, "--caption", "Hi", "--out", jpg }), 0)
        << err.str();
    EXPECT_EQ(vx::Jpeg::decode(bytes("11.jpg")).width(), 720);
    EXPECT_TRUE(Assets::emoji_list.empty()) << "a run leaves the tables empty";
    EXPECT_EQ(GameState::emoji_frame, nullptr);
}

TEST_F(StickerCommandTest, DrawsACaptionOfEmojiAndEveryScriptAsTheAppDoes)
{
    // The band is dark and the letters white: only the emoji bring colour.
    std::string caption = "🎉👨‍👩‍👧‍👦👍🏽 你好 สวัสดี مرحبا";
    auto png = (folder / "caption.png").string();
    ASSERT_EQ(run({ "--content", CONTENT, "--emoji", "11", "--p1", aiko, "--caption", caption, "--out", png }), 0)
        << err.str();
    auto picture = vx::Png::decode(bytes("caption.png"));
    auto ink = PictureInk::measure(picture, 0, 390, 720, 64);
    EXPECT_GT(ink.coloured, 200) << "the emoji are in colour";
    // Centred: as much room left of the text as right of it.
    EXPECT_NEAR(ink.left, 720 - ink.right, 40);

    std::string thumbs;
    for (int i = 0; i < 24; ++i)
        thumbs += "👍🏽";
    EXPECT_EQ(run({ "--content", CONTENT, "--emoji", "11", "--p1", aiko, "--caption", thumbs, "--out", png }), 1);
    EXPECT_NE(err.str().find("the caption has 24 characters"), std::string::npos) << err.str();
}

TEST_F(StickerCommandTest, RefusesBadInputNamingWhatIsWrong)
{
    auto out_png = (folder / "out.png").string();
    auto unknown_item = file("unknown.json", R"({"gender": 0, "skin": 1, "equip": [10006, 4242]})");
    auto two_hairs = file("hairs.json", R"({"gender": 0, "skin": 1, "equip": [10006, 10008]})");
    auto bad_skin = file("skin.json", R"({"gender": 0, "skin": 9, "equip": []})");
    auto no_gender = file("gender.json", R"({"skin": 1, "equip": []})");
    auto not_json = file("broken.json", R"({"gender": 0,)");
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string message;
    };
    std::vector<Case> const cases {
        { { "--content", CONTENT, "--emoji", "999", "--p1", aiko, "--out", out_png }, 1, "the emoji \"999\"" },
        { { "--content", CONTENT, "--emoji", "11", "--p1", unknown_item, "--out", out_png }, 1,
            "unknown.json: the item 4242 is not in the catalogue" },
        { { "--content", CONTENT, "--emoji", "11", "--p1", two_hairs, "--out", out_png }, 1,
            "hairs.json: the items 10006 and 10008 are both of the type" },
        { { "--content", CONTENT, "--emoji", "11", "--p1", bad_skin, "--out", out_png }, 1,
            "skin.json: \"skin\" must be a whole number from 1 to 5" },
        { { "--content", CONTENT, "--emoji", "11", "--p1", no_gender, "--out", out_png }, 1,
            "gender.json: the outfit has no \"gender\"" },
        { { "--content", CONTENT, "--emoji", "11", "--p1", not_json, "--out", out_png }, 1,
            "broken.json: the outfit is not valid JSON" },
        { { "--content", CONTENT, "--emoji", "11", "--p1", (folder / "none.json").string(), "--out", out_png }, 1,
            "none.json: cannot read" },
        { { "--content", (folder / "nowhere").string(), "--emoji", "11", "--p1", aiko, "--out", out_png }, 1,
            "nowhere/packs: no such folder" },
        { { "--content", CONTENT, "--emoji", "11", "--p1", aiko, "--caption", "a caption far longer than the band",
              "--out", out_png },
            1, "the caption has 34 characters; the app takes at most 23" },
        { { "--content", CONTENT, "--emoji", "11", "--p1", aiko, "--out", (folder / "out.gif").string() }, 2,
            "must end in .png or .jpg" },
        { { "--content", CONTENT, "--emoji", "11", "--out", out_png }, 2, "--p1 is missing" },
        { { "--content", CONTENT, "--emoji", "11", "--p1", aiko, "--p1", aiko, "--out", out_png }, 2,
            "--p1 is given twice" },
        { { "--content", CONTENT, "--emoji", "11", "--p4", aiko, "--p1", aiko, "--out", out_png }, 2,
            "unknown option --p4" },
        { { "--content", CONTENT, "--emoji" }, 2, "--emoji needs a value" },
        { { "--content", CONTENT, "--emoji", "11", "--p1", aiko, "--out", (folder / "no" / "dir.png").string() }, 1,
            "cannot write the picture" },
    };
    for (auto const& test : cases) {
        EXPECT_EQ(run(test.arguments), test.status) << test.message;
        EXPECT_NE(err.str().find(test.message), std::string::npos) << err.str();
        EXPECT_FALSE(fs::exists(out_png)) << test.message;
    }
}

TEST_F(StickerCommandTest, NotesAnOutfitForAPlaceTheEmojiDoesNotHave)
{
    auto png = (folder / "11.png").string();
    ASSERT_EQ(run({ "--content", CONTENT, "--emoji", "11", "--p1", aiko, "--p3", aiko, "--out", png }), 0);
    EXPECT_NE(err.str().find("has no place p3"), std::string::npos) << err.str();
}

}
