/*
 * Runs the sticker command in this process with argument lists as a shell would pass them, then
 * judges the returned status, the text on its two streams and the files it left. Pictures are
 * decoded again and checked by size, transparency, sampled pixels and metadata, not against stored
 * images. The fixture gives a test its folder, one ready outfit and the helpers that the tests
 * chain: write the input, run, read the output back. The runs of a test share the process's global
 * tables, so one run must not depend on what another left.
 */
#include "sticker/StickerCommand.h"

#include "main/PictureInk.h"

#include "app/util/Assets.h"
#include "app/util/GameConfig/Emoji.h"
#include "app/util/GameState.h"

#include "platform/codec/Jpeg.h"
#include "platform/codec/Png.h"
#include "platform/media/StickerCanvas.h"
#include "platform/media/StickerFormat.h"
#include "platform/media/StickerProbe.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

namespace {

namespace fs = std::filesystem;

std::string const CONTENT = std::string(VX_BINARY_DIR) + "/content";

class StickerCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Named after the test, so that tests running side by side in separate processes do not
        // share a folder. The removal below clears what an interrupted earlier run left, which
        // would otherwise upset the checks that a file does not exist.
        folder = fs::temp_directory_path()
            / (std::string("vx_sticker_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        // Written only once the folder exists, because file() makes no folders. The member holds
        // the path of the outfit, not its text, and so can be passed straight after --p1.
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
        // Emptied before each run, so that a message found afterwards comes from this run and not
        // from one before it in the same test.
        out.str("");
        err.str("");
        return StickerCommand::run(arguments, out, err);
    }

    std::vector<std::uint8_t> bytes(std::string const& name)
    {
        // A file that cannot be opened reads as an empty vector, not as an error, so tests check
        // the status of the run before they trust these bytes.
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
    // The lowest byte of a pixel is its alpha. Row 460 is among the last four of the 464, so this
    // looks at the very bottom of the picture.
    EXPECT_EQ(picture.pixel(5, 460) & 0xFF, 0xFFu) << "opaque, the caption band at the bottom";

    auto jpg = (folder / "11.jpg").string();
    ASSERT_EQ(run({ "--content", CONTENT, "--emoji", "11", "--p1", aiko, "--caption", "Hi", "--out", jpg }), 0)
        << err.str();
    EXPECT_EQ(vx::Jpeg::decode(bytes("11.jpg")).width(), 720);
    // The table and the frame are globals that outlive the call; anything left in them would be
    // there for the next run in this process.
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
    // The margins compared below are ink.left and 720 - ink.right. Ink from 200 to 530 would leave
    // 200 and 190, well within the tolerance of 40.
    auto ink = PictureInk::measure(picture, 0, 390, 720, 64);
    EXPECT_GT(ink.coloured, 200) << "the emoji are in colour";
    // Centred: as much room left of the text as right of it.
    EXPECT_NEAR(ink.left, 720 - ink.right, 40);

    // Each thumb is two code points, the hand and its skin tone, or eight bytes of UTF-8.
    // Expecting 24 in the message, and not 48 or 192, shows that the limit counts what a reader
    // sees as one character. It is one more than the 23 allowed.
    std::string thumbs;
    for (int i = 0; i < 24; ++i)
        thumbs += "👍🏽";
    EXPECT_EQ(run({ "--content", CONTENT, "--emoji", "11", "--p1", aiko, "--caption", thumbs, "--out", png }), 1);
    EXPECT_NE(err.str().find("the caption has 24 characters"), std::string::npos) << err.str();
}

// Status 2 stands for a command line that is wrong in itself, such as a missing, repeated or
// contradictory option. Status 1 stands for well-formed options whose values cannot be used, such
// as an unknown emoji, a bad outfit file or a caption that is too long. A new case has to choose
// between them by that rule.
TEST_F(StickerCommandTest, RefusesBadInputNamingWhatIsWrong)
{
    auto out_png = (folder / "out.png").string();
    // Each of these files has one defect, so the message can only be about that one. The catalogue
    // knows 10006 but not 4242, 10006 and 10008 share a type, and skin 9 lies outside 1 to 5.
    auto unknown_item = file("unknown.json", R"({"gender": 0, "skin": 1, "equip": [10006, 4242]})");
    auto two_hairs = file("hairs.json", R"({"gender": 0, "skin": 1, "equip": [10006, 10008]})");
    auto bad_skin = file("skin.json", R"({"gender": 0, "skin": 9, "equip": []})");
    auto no_gender = file("gender.json", R"({"skin": 1, "equip": []})");
    auto not_json = file("broken.json", R"({"gender": 0,)");
    // The message is a fragment looked for anywhere in the error text, so a case can leave out the
    // parts that vary, such as the temporary folder's path.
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
        // The test program is no installed one: nothing lies under its share folder.
        { { "--emoji", "11", "--p1", aiko, "--out", out_png }, 2,
            "--content is missing, and there is no installed content at" },
        { { "--content", CONTENT, "--emoji", "11", "--p1", aiko, "--animated", "--out", out_png }, 2,
            "--animated makes a sticker: give --format too" },
        { { "--content", CONTENT, "--emoji", "11", "--p1", aiko, "--format", "bmp", "--out", out_png }, 2,
            "no sticker format \"bmp\"; there are png, webp, webm, apng, gif" },
        { { "--content", CONTENT, "--emoji", "11", "--p1", aiko, "--format", "webp", "--out", out_png }, 2,
            "a webp sticker's file ends in .webp" },
        { { "--content", CONTENT, "--emoji", "11", "--p1", aiko, "--format", "webm", "--out", out_png }, 2,
            "--format webm has no still stickers; add --animated" },
        { { "--content", CONTENT, "--pack", (folder / "p").string(), "--p1", aiko, "--emoji", "11" }, 2,
            "--emoji has no meaning with --pack" },
        // A missing folder is made; one that is a file cannot be.
        { { "--content", CONTENT, "--emoji", "11", "--p1", aiko, "--out", aiko + "/dir.png" }, 1,
            "cannot make the folder" },
    };
    for (auto const& test : cases) {
        // Expectations rather than assertions, so that one wrong case does not hide the ones after
        // it; the message tells which case it was.
        EXPECT_EQ(run(test.arguments), test.status) << test.message;
        EXPECT_NE(err.str().find(test.message), std::string::npos) << err.str();
        // The cases share this path, so a refusal that still wrote the picture would also fail
        // every case after it. The file has to stay absent to the end of the loop.
        EXPECT_FALSE(fs::exists(out_png)) << test.message;
    }
}

TEST_F(StickerCommandTest, NotesAnOutfitForAPlaceTheEmojiDoesNotHave)
{
    auto png = (folder / "11.png").string();
    // The spare outfit is no error: the status stays 0 and the picture is written, while the note
    // goes to the error stream. Emoji 11 has a place p1 but no p3.
    ASSERT_EQ(run({ "--content", CONTENT, "--emoji", "11", "--p1", aiko, "--p3", aiko, "--out", png }), 0);
    EXPECT_NE(err.str().find("has no place p3"), std::string::npos) << err.str();
}

TEST_F(StickerCommandTest, TheStillStickerIsTheFramesCompositionInTheSquare)
{
    auto shared = (folder / "shared.png").string();
    auto sticker = (folder / "sticker.png").string();
    ASSERT_EQ(run({ "--content", CONTENT, "--emoji", "43", "--p1", aiko, "--p2", aiko, "--out", shared }), 0)
        << err.str();
    // The backdrop kept, so the whole canvas is in the square and can be compared.
    ASSERT_EQ(
        run({ "--content", CONTENT, "--emoji", "43", "--p1", aiko, "--p2", aiko, "--format", "png", "--out", sticker }),
        0)
        << err.str();
    auto frame = vx::Png::decode(bytes("shared.png"));
    auto square = vx::Png::decode(bytes("sticker.png"));
    ASSERT_EQ(square.width(), 512);
    ASSERT_EQ(square.height(), 512);
    // Alpha 0 in two opposite corners shows that the margins around the scaled canvas are left
    // clear.
    EXPECT_EQ(square.pixel(0, 0) & 0xFF, 0u);
    EXPECT_EQ(square.pixel(511, 511) & 0xFF, 0u);

    // The canvas fills the square's width less the margins and starts at the top of what is drawn.
    auto area = vx::StickerCanvas::drawn_area(square);
    EXPECT_NEAR(area.width, 480, 1);
    // The canvas is 720 wide and about 480 of that remain in the square, leaving 16 on either side
    // of the 512. The scale is then two thirds: with area.x at 16, column 100 of the frame is
    // looked up at 16 + 66.7, cut to 82.
    double scale = area.width / 720.0;
    int close = 0;
    int samples = 0;
    // A grid of 40 rows by 78 columns, 3120 samples in all. The rows end at 361 of 464, which
    // leaves the bottom of the picture out, and the columns stay 10 away from the sides, where
    // scaling blurs the border.
    for (int y = 10; y < 370; y += 9) {
        for (int x = 10; x < 710; x += 9) {
            auto expected = frame.pixel(x, y);
            auto got = square.pixel(static_cast<int>(area.x + x * scale), static_cast<int>(area.y + y * scale));
            bool near = true;
            // Shifts 8, 16 and 24 pick the three colour channels; the alpha in the lowest byte is
            // left out. The casts to int come before the subtraction, as an unsigned difference
            // would wrap round instead of going negative. A single channel more than 40 apart
            // makes the sample count as different.
            for (int shift = 8; shift < 32; shift += 8)
                near = near && std::abs(int((expected >> shift) & 0xFF) - int((got >> shift) & 0xFF)) <= 40;
            close += near ? 1 : 0;
            ++samples;
        }
    }
    // Edges fall on other pixels at another scale; everything else is the same picture.
    EXPECT_GT(close, samples * 9 / 10) << close << " of " << samples;
}

TEST_F(StickerCommandTest, AnimatedStickersKeepToTheirFormatsLimits)
{
    for (auto const* name : { "webp", "webm" }) {
        auto const& format = vx::StickerFormat::named(name);
        // The extension brings its own dot, giving "26.webp" and "26.webm". The command refuses a
        // file name that does not end as its format demands, so the name has to be built from the
        // format.
        auto file_name = (folder / (std::string("26") + format.extension)).string();
        ASSERT_EQ(run({ "--content", CONTENT, "--emoji", "26", "--p1", aiko, "--format", name, "--animated",
                      "--transparent", "--outline", "--out", file_name }),
            0)
            << err.str();
        auto written = bytes(fs::path(file_name).filename().string());
        auto facts = vx::StickerProbe::read(written, format);
        EXPECT_EQ(facts.width, 512) << name;
        EXPECT_EQ(facts.height, 512) << name;
        EXPECT_TRUE(facts.clear_corners) << name;
        // The pose of emoji 26 ("waving", 0.9 s) once through at 30 a second; its poses step at
        // the skeleton's 20 a second, and libwebp joins frames that do not change.
        EXPECT_LE(facts.frames, 27) << name;
        // At 30 a second, 0.9 s makes 27 frames, the upper bound. At 20 poses a second it makes 18
        // different ones, and the lower bound of 17 leaves room for one more joined frame.
        EXPECT_GE(facts.frames, 17) << name;
        EXPECT_NEAR(facts.seconds, 0.9, 0.02) << name;
        EXPECT_LE(written.size(), format.animated_bytes) << name;
        // The name comes from the "name" key of aiko.json and has to reach the metadata inside the
        // written file.
        EXPECT_NE(facts.description.find("(Aiko)"), std::string::npos) << name << ": " << facts.description;
    }
}

TEST_F(StickerCommandTest, ABatchDrawsManyStickersInOneRun)
{
    // Options on the command line are defaults for the list, and an entry's own keys win. The
    // first entry takes p1 and webp from the command line; the second adds a p2 and replaces the
    // format with png.
    auto list = file("batch.json",
        R"([
        {"emoji": "11", "out": ")"
            + (folder / "11.webp").string() + R"("},
        {"emoji": "41", "p2": ")"
            + aiko + R"(", "format": "png", "out": ")" + (folder / "41.png").string() + R"("}
    ])");
    ASSERT_EQ(run({ "--content", CONTENT, "--batch", list, "--p1", aiko, "--format", "webp", "--transparent" }), 0)
        << err.str();
    EXPECT_EQ(vx::StickerProbe::read(bytes("11.webp"), vx::StickerFormat::named("webp")).width, 512);
    // A width of 512 and not 720 shows that the png asked for in the entry is the square sticker,
    // not the shared picture.
    EXPECT_EQ(vx::Png::decode(bytes("41.png")).width(), 512);

    // The first entry is valid and the fault is in the second, so a command that checked entries
    // as it drew them would already have written a.webp. Stickers are counted from 1 in the
    // message.
    auto bad
        = file("bad.json", R"([{"emoji": "11", "out": "a.webp"}, {"emoji": "11", "out": "b.webp", "loud": true}])");
    EXPECT_EQ(run({ "--content", CONTENT, "--batch", bad, "--p1", aiko, "--format", "webp" }), 1);
    EXPECT_NE(err.str().find("bad.json, sticker 2: unknown key \"loud\""), std::string::npos) << err.str();
    EXPECT_FALSE(fs::exists("a.webp")) << "the list is checked before anything is drawn";

    // An unknown emoji, unlike an unknown key, stops the batch only when its turn comes. The order
    // of the three entries matters here: the first is finished, the second fails and the third is
    // not reached.
    auto unknown = file("unknown.json",
        R"([{"emoji": "11", "out": ")" + (folder / "first.webp").string() + R"("},
            {"emoji": "999", "out": ")"
            + (folder / "second.webp").string() + R"("},
            {"emoji": "12", "out": ")"
            + (folder / "third.webp").string() + R"("}])");
    EXPECT_EQ(run({ "--content", CONTENT, "--batch", unknown, "--p1", aiko, "--format", "webp" }), 1);
    EXPECT_NE(err.str().find("the emoji \"999\" is not in"), std::string::npos) << err.str();
    EXPECT_TRUE(fs::exists(folder / "first.webp")) << "what was drawn before the failure is written";
    EXPECT_FALSE(fs::exists(folder / "third.webp"));
}

TEST_F(StickerCommandTest, ABatchWritesTheSameBytesAsEachStickerDrawnAlone)
{
    // Differs from Aiko in gender, skin and items, so that anything carried over from one avatar
    // to the next would show in the bytes.
    auto ren = file("ren.json", R"({"name": "Ren", "gender": 0, "skin": 3,
        "equip": [10006, 10057, 10023, 10026, 10071, 10085, 10142]})");
    // Outfits worn again, changed, moved between places and given fixed faces by the emoji, so
    // that each sticker's avatars start from what the one before left.
    struct Sticker {
        std::string emoji;
        std::map<std::string, std::string> outfits;
    };
    // The order is the test. Aiko goes from emoji 11 to 13, Ren then takes p1 in the same emoji,
    // the two appear together, swap places and are joined by a third avatar. The last entry
    // repeats the first, so the same sticker is drawn once from a fresh start and once after six
    // others.
    std::vector<Sticker> const stickers { { "11", { { "p1", aiko } } }, { "13", { { "p1", aiko } } },
        { "13", { { "p1", ren } } }, { "41", { { "p1", ren }, { "p2", aiko } } },
        { "42", { { "p1", aiko }, { "p2", ren } } }, { "51", { { "p1", aiko }, { "p2", ren }, { "p3", aiko } } },
        { "11", { { "p1", aiko } } } };
    auto list = nlohmann::json::array();
    for (std::size_t i = 0; i < stickers.size(); ++i) {
        // Two pairs that each begin with a string make a JSON object, not an array, so the places
        // can be added below as further keys.
        nlohmann::json entry { { "emoji", stickers[i].emoji },
            { "out", (folder / ("batch_" + std::to_string(i) + ".webp")).string() } };
        for (auto const& [place, outfit] : stickers[i].outfits)
            entry[place] = outfit;
        list.push_back(entry);
    }
    auto const batch = file("batch.json", list.dump());
    ASSERT_EQ(run({ "--content", CONTENT, "--batch", batch, "--format", "webp", "--transparent" }), 0) << err.str();

    for (std::size_t i = 0; i < stickers.size(); ++i) {
        // Each sticker is now drawn by a run of its own, with the batch's format and options; a
        // difference in either would change the bytes for reasons that have nothing to do with the
        // batch.
        auto const alone = "alone_" + std::to_string(i) + ".webp";
        std::vector<std::string> arguments { "--content", CONTENT, "--emoji", stickers[i].emoji, "--format", "webp",
            "--transparent", "--out", (folder / alone).string() };
        // The place "p1" in the map becomes the option --p1 here, as it became the key "p1" in the
        // batch.
        for (auto const& [place, outfit] : stickers[i].outfits)
            arguments.insert(arguments.end(), { "--" + place, outfit });
        ASSERT_EQ(run(arguments), 0) << err.str();
        EXPECT_EQ(bytes(alone), bytes("batch_" + std::to_string(i) + ".webp"))
            << "sticker " << i + 1 << ", emoji " << stickers[i].emoji;
    }
}

// The record as the built content holds it.
Emoji emoji_record(std::string const& id)
{
    std::ifstream in(CONTENT + "/config_stream/emoji");
    // The parsed document is the loop's range itself and so lives until the loop ends. A record
    // without an "id" compares as an empty string and is passed over.
    for (auto const& record : nlohmann::json::parse(in))
        if (record.value("id", "") == id)
            return Emoji(record);
    // Throwing fails the calling test with the id in its message, where a default record would
    // only lead to puzzling differences later.
    throw std::invalid_argument("no emoji " + id + " in the built content");
}

TEST_F(StickerCommandTest, APackFolderHoldsWhatItsListingNames)
{
    auto pack = folder / "pack";
    ASSERT_EQ(run({ "--content", CONTENT, "--pack", pack.string(), "--p1", aiko, "--p2", aiko, "--owned", "24",
                  "--transparent", "--outline" }),
        0)
        << err.str();
    std::ifstream in(pack / "pack.json");
    auto listing = nlohmann::json::parse(in);
    auto const& stickers = listing.at("stickers");
    // The five free emojis of the sample content and the one bought.
    ASSERT_EQ(stickers.size(), 6u);
    EXPECT_EQ(stickers[0].at("image_file"), "11.webp");
    EXPECT_EQ(stickers[0].at("emojis"), nlohmann::json::parse(R"(["👋"])"));
    EXPECT_EQ(stickers[0].at("tags"), nlohmann::json::parse(R"(["hello", "hi", "wave", "greeting"])"));
    EXPECT_EQ(stickers[0].at("accessibility_text"), "Hello! (Aiko)");
    // Counts the files really on disk, so that leftovers are noticed too: six stickers, one tray
    // icon and pack.json make 8.
    std::size_t files = 0;
    for (auto const& entry : fs::directory_iterator(pack))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, stickers.size() + 2) << "the stickers, the tray icon and the listing, nothing else";
    for (auto const& sticker : stickers) {
        // The first two characters of "11.webp" are the emoji's id. This holds as long as the ids
        // in the pack have two digits.
        auto const record = emoji_record(sticker.at("image_file").get<std::string>().substr(0, 2));
        // The listing is compared with the built content and not with fixed text, so the sample
        // emojis can change without changing this loop. Only the first sticker is spelled out,
        // above.
        EXPECT_EQ(sticker.at("emojis"), nlohmann::json(record.sticker_emoji)) << sticker.dump();
        EXPECT_TRUE(sticker.at("emojis").size() >= 1 && sticker.at("emojis").size() <= 3) << sticker.dump();
        EXPECT_EQ(sticker.at("tags"), nlohmann::json(record.get_tags())) << sticker.dump();
        std::ifstream file(pack / sticker.at("image_file").get<std::string>(), std::ios::binary);
        std::vector<std::uint8_t> data { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
        auto const& format = vx::StickerFormat::named("webp");
        auto facts = vx::StickerProbe::read(data, format);
        // An empty string means that no fault was found; otherwise the text says what breaks the
        // format's limits.
        EXPECT_EQ(vx::StickerProbe::faults(facts, format, false), "") << sticker.dump();
    }
    std::ifstream tray(pack / listing.at("tray_image_file").get<std::string>(), std::ios::binary);
    auto icon = vx::Png::decode(
        std::vector<std::uint8_t> { std::istreambuf_iterator<char>(tray), std::istreambuf_iterator<char>() });
    EXPECT_EQ(icon.width(), 96);
    EXPECT_EQ(icon.height(), 96);

    // A second run into the same folder is refused, so an existing pack is not overwritten.
    EXPECT_EQ(run({ "--content", CONTENT, "--pack", pack.string(), "--p1", aiko }), 1);
    EXPECT_NE(err.str().find("already there"), std::string::npos) << err.str();
    EXPECT_EQ(run({ "--content", CONTENT, "--pack", (folder / "other").string(), "--p1", aiko, "--owned", "999" }), 1);
    EXPECT_NE(err.str().find("--owned: the emoji \"999\" is not in the catalogue"), std::string::npos) << err.str();
    // The bad id has to be found before anything is left behind: neither the pack's folder nor one
    // with ".part" added to its name may remain.
    EXPECT_FALSE(fs::exists(folder / "other"));
    EXPECT_FALSE(fs::exists(folder / "other.part"));
}

}
