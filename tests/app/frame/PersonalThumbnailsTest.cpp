/*
 * Compares the thumbnails that PersonalThumbnails makes in the background with the emoji frame's
 * own composition, then checks the bookkeeping around them: keys, the memory bound, files on disk
 * and the main thread's share of a frame. A test dresses players with stand(), asks for a picture,
 * which is null while the work is queued, and runs finish() to alternate background work and
 * frames until the maker is idle. composed() counts real drawings, so it tells a redraw from a hit
 * in memory or on disk. Player records are shared state, so an outfit must be set before the
 * request that should see it.
 */
#include "FrameFixture.h"

#include "app/menu/PersonalThumbnails.h"
#include "app/util/Assets.h"
#include "app/util/GameConfig/Emoji.h"
#include "app/util/GameConfig/PlayerConfig.h"
#include "app/util/GameState.h"

#include "platform/core/FrameBudget.h"
#include "platform/core/MainLoop.h"
#include "platform/core/ManualClock.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Texture.h"

#include <chrono>
#include <filesystem>
#include <set>
#include <unistd.h>

namespace {

// Half the stage's 720, to match the 0.5 scale in frame_of().
constexpr int WIDTH = 360;
constexpr int HEIGHT = 192;
// What one kept thumbnail adds to bytes(): 360 * 192 pixels of 4 bytes are 276480, counted twice,
// so 552960. The cache test needs this to be exact.
constexpr std::size_t ONE = 2 * WIDTH * HEIGHT * 4;
// The caption band covers the canvas from y 379: compared above it only.
vx::Rect const ABOVE_BAND { 0, 0, WIDTH, 189 };

std::vector<std::int64_t> const AIKO { 10012, 10020, 10084, 10080, 10070, 10183, 10139, 10144 };
std::vector<std::int64_t> const BEN { 10006, 10057, 10023, 10026, 10071, 10085, 10142 };

// Each test starts with Aiko in p1; friends are added by the tests that need them. The folder name
// is the same for all tests of one process, so TearDown() deletes it to keep one test's files out
// of the next.
struct PersonalThumbnailsTest : FrameTest {
    void SetUp() override
    {
        FrameTest::SetUp();
        stand("p1", "Aiko", 1, 2, AIKO);
    }
    void TearDown() override
    {
        // Does nothing when the folder was never made, so tests without disk use need no special
        // case.
        std::filesystem::remove_all(folder);
        FrameTest::TearDown();
    }

    std::shared_ptr<PersonalThumbnails> make(std::size_t bytes = PersonalThumbnails::MEMORY_BYTES, bool on_disk = false)
    {
        return std::make_shared<PersonalThumbnails>(PersonalThumbnails::Options { .width = WIDTH,
            .height = HEIGHT,
            .folder = on_disk ? folder : std::filesystem::path(),
            .memory_bytes = bytes });
    }
    // Frames, with the background thread's work between them, until nothing is left to make.
    static void finish(PersonalThumbnails& maker)
    {
        // The limit of 1000 frames turns a maker that never becomes idle into a failed assertion
        // instead of a hang.
        for (int frame = 0; frame < 1000 && maker.busy(); ++frame) {
            maker.finish_background_work();
            maker.advance_time(1.0 / 60);
        }
        ASSERT_FALSE(maker.busy());
    }
    // The result of find() is used unchecked, so the id must exist in the sample content.
    static Emoji const& emoji(std::string const& id) { return Assets::emoji_list.find(id)->second; }
    std::shared_ptr<vx::Texture> made(PersonalThumbnails& maker, std::string const& id)
    {
        // The first call only queues the work; the second, after finish(), fetches the result.
        maker.picture(emoji(id));
        finish(maker);
        return maker.picture(emoji(id));
    }
    vx::Bitmap pixels(std::shared_ptr<vx::Texture> texture)
    {
        vx::Image image(std::move(texture));
        // The last two arguments match those in frame_of(), so a difference between two bitmaps
        // comes from the pictures and not from the way they were drawn.
        stage->draw_to_back_buffer(image, vx::Matrix {}, 1, 0x000000FF);
        return stage->read_back_buffer(0, 0, WIDTH, HEIGHT);
    }
    // The emoji as the frame composes it, at the thumbnail's size.
    vx::Bitmap frame_of(std::string const& id)
    {
        show(id);
        stage->draw_to_back_buffer(*frame->background, vx::Matrix::scaling(0.5, 0.5), 1, 0x000000FF);
        return stage->read_back_buffer(0, 0, WIDTH, HEIGHT);
    }

    // Must stay above the loop, which is constructed with it.
    vx::ManualClock clock;
    vx::MainLoop loop { clock };
    // The process id keeps test programs running side by side out of each other's folder.
    std::filesystem::path folder
        = std::filesystem::temp_directory_path() / ("vexamo-thumbnails-" + std::to_string(::getpid()));
};

}

TEST_F(PersonalThumbnailsTest, AThumbnailIsTheFramesCompositionOfThatEmojiForThatOutfit)
{
    stand("p2", "Ben", 0, 3, BEN);
    stand("p3", "Chie", 1, 4, { 10012, 10020 });
    // Alone, with the masked copy, with a friend, with two friends.
    for (auto const* id : { "11", "26", "41", "52" }) {
        // A fresh maker for each emoji, so the first request cannot find anything in memory.
        auto maker = make();
        EXPECT_EQ(maker->picture(emoji(id)), nullptr) << "made in the background";
        auto thumbnail = pixels(made(*maker, id));
        auto composed = frame_of(id);
        // Canvas row 379 falls at 189.5 at half size, hence 189 rows. That is 360 * 189 = 68040
        // pixels, of which fewer than 680 may differ.
        int differing = differing_pixels(thumbnail, composed, 40, &ABOVE_BAND);
        EXPECT_LT(differing, WIDTH * 189 / 100) << "emoji " << id << ": " << differing << " pixels differ";
    }
    // The same comparison tells another outfit apart.
    auto maker = make();
    // The thumbnail is finished while p1 wears the other outfit, and p1 is dressed back before
    // frame_of() composes. More than 1360 pixels must then differ, twice the limit above.
    stand("p1", "Aiko", 0, 5, BEN);
    auto other = pixels(made(*maker, "11"));
    stand("p1", "Aiko", 1, 2, AIKO);
    EXPECT_GT(differing_pixels(other, frame_of("11"), 40, &ABOVE_BAND), WIDTH * 189 / 50);
}

TEST_F(PersonalThumbnailsTest, AnEmptyFriendsPlaceShowsTheUserGreyed)
{
    auto maker = make();
    auto alone = pixels(made(*maker, "41"));
    // Same gender, skin and items as p1, so a plain copy of the user would look the same in both
    // pictures. The key must also tell an empty slot from a filled one, or the second request
    // would return the first picture.
    stand("p2", "Aiko again", 1, 2, AIKO);
    auto twice = pixels(made(*maker, "41"));
    EXPECT_GT(differing_pixels(alone, twice, 40, &ABOVE_BAND), 200) << "greyed, not as herself";
    EXPECT_NE(maker->key_of(emoji("41")), "") << "a key for every look";
}

TEST_F(PersonalThumbnailsTest, TheMemoryCacheStaysWithinItsBound)
{
    auto maker = make(5 * ONE);
    std::vector<Emoji const*> twelve;
    for (auto const& [id, record] : Assets::emoji_list)
        if (twelve.size() < 12)
            twelve.push_back(&record);
    maker->prefetch(twelve);
    finish(*maker);
    // All twelve are drawn although only five fit, so seven have been dropped by now.
    EXPECT_EQ(maker->composed(), 12U);
    EXPECT_LE(maker->bytes(), 5 * ONE);
    EXPECT_EQ(maker->bytes(), 5 * ONE) << "full, not emptied";
    EXPECT_NE(maker->picture(*twelve.back()), nullptr) << "the newest stays";
    // This failed lookup also queues the emoji again, which takes the count to 13.
    EXPECT_EQ(maker->picture(*twelve.front()), nullptr) << "the oldest went and is made again";
    finish(*maker);
    EXPECT_EQ(maker->composed(), 13U);
    EXPECT_LE(maker->bytes(), 5 * ONE);
}

TEST_F(PersonalThumbnailsTest, ARedressRedrawsOnlyTheThumbnailsWhoseLookChanged)
{
    stand("p2", "Ben", 0, 3, BEN);
    auto maker = make();
    std::vector<Emoji const*> shown { &emoji("11"), &emoji("12"), &emoji("41"), &emoji("42"), &emoji("52") };
    maker->prefetch(shown);
    finish(*maker);
    ASSERT_EQ(maker->composed(), 5U);
    auto before = pixels(maker->picture(emoji("41")));

    // Only p2 changes, so the keys of "11" and "12" must stay as they were: 5 drawings become 8.
    // The later change of p1 touches all five and makes 13.
    stand("p2", "Ben", 0, 3, {});
    for (auto const* each : shown)
        EXPECT_NE(maker->picture(*each), nullptr) << each->id << ": the old one shows meanwhile";
    finish(*maker);
    EXPECT_EQ(maker->composed(), 8U) << "the three with a friend's place, not the two alone";
    EXPECT_GT(differing_pixels(before, pixels(maker->picture(emoji("41"))), 40, &ABOVE_BAND), 100);

    stand("p1", "Aiko", 1, 2, { 10012, 10020 });
    for (auto const* each : shown)
        maker->picture(*each);
    finish(*maker);
    EXPECT_EQ(maker->composed(), 13U) << "the user stands in every one";
}

TEST_F(PersonalThumbnailsTest, TheNextStartReadsThemFromDiskUnderDigestNames)
{
    // An id that reads as a path out of the folder. If it reached the file name unchanged, the
    // file would not be found where it is counted below.
    GameState::config_list["player_p1"]->id = "../../outside";
    auto first = make(PersonalThumbnails::MEMORY_BYTES, true);
    auto drawn = pixels(made(*first, "26"));
    first->finish_background_work();
    first.reset();

    int files = 0;
    for (auto const& file : std::filesystem::directory_iterator(folder)) {
        ++files;
        auto name = file.path().stem().string();
        // Sixty-four hexadecimal digits are the length of a 256-bit digest.
        EXPECT_EQ(name.size(), 64U) << name;
        EXPECT_EQ(name.find_first_not_of("0123456789abcdef"), std::string::npos) << name;
    }
    EXPECT_EQ(files, 1);

    auto again = make(PersonalThumbnails::MEMORY_BYTES, true);
    // The steps are written out instead of calling finish(), to show that a background read and a
    // single frame are enough.
    again->picture(emoji("26"));
    again->finish_background_work();
    again->advance_time(1.0 / 60);
    again->finish_background_work();
    auto read = again->picture(emoji("26"));
    ASSERT_NE(read, nullptr) << "uploaded after the first frame";
    EXPECT_EQ(again->composed(), 0U);
    EXPECT_EQ(differing_pixels(drawn, pixels(read), 2), 0);
}

TEST_F(PersonalThumbnailsTest, AnotherContentVersionDrawsAgainAndTheFolderKeepsTheLooksUsedLast)
{
    std::size_t one_file = 0;
    {
        auto maker = make(PersonalThumbnails::MEMORY_BYTES, true);
        made(*maker, "11");
        maker->finish_background_work();
        for (auto const& file : std::filesystem::directory_iterator(folder))
            one_file = std::max<std::size_t>(one_file, file.file_size());
    }
    ASSERT_GT(one_file, 0U);

    Assets::content_version = "config_stream/emoji=next;";
    // Two and a half files' worth: room for two that differ a little in size, but not for three.
    auto maker = std::make_shared<PersonalThumbnails>(PersonalThumbnails::Options {
        .width = WIDTH, .height = HEIGHT, .folder = folder, .disk_bytes = 2 * one_file + one_file / 2 });
    made(*maker, "11");
    EXPECT_EQ(maker->composed(), 1U) << "the file of the content before is not shown";

    // Three more looks of one emoji; the budget holds about two files.
    std::vector<std::string> keys;
    for (int skin : { 3, 4, 5 }) {
        stand("p1", "Aiko", 1, skin, AIKO);
        // The key follows the outfit worn at the moment, so it is taken before the next stand().
        keys.push_back(maker->key_of(emoji("11")));
        made(*maker, "11");
        maker->finish_background_work();
    }
    std::set<std::string> kept;
    for (auto const& file : std::filesystem::directory_iterator(folder))
        kept.insert(file.path().stem().string());
    // Five looks were written in all: one under the old content and four under the new. Only skins
    // 4 and 5 may remain.
    EXPECT_EQ(kept, (std::set<std::string> { keys[1], keys[2] })) << "the two used last stay";
}

TEST_F(PersonalThumbnailsTest, MainThreadWorkTakesOnlyWhatTheFrameLeaves)
{
    using std::chrono::milliseconds;
    // Each thumbnail kept costs 3 ms of the main thread here; the clock says so.
    auto maker = make();
    maker->ready = [&](std::string const&) { clock.advance(milliseconds(3)); };
    std::vector<Emoji const*> emojis;
    for (auto const& [id, record] : Assets::emoji_list)
        emojis.push_back(&record);
    ASSERT_GE(emojis.size(), 12U);
    maker->prefetch({ emojis.begin(), emojis.begin() + 8 });
    // A frame whose own work took `own`, then the main thread's part; how many were kept.
    auto run_frame = [&](milliseconds own) {
        std::size_t before = maker->composed();
        maker->finish_background_work();
        maker->advance_time(1.0 / 60);
        // The frame's own cost goes on the clock before run_pending(), so the maker is offered
        // only what is left.
        clock.advance(own);
        loop.run_pending();
        return maker->composed() - before;
    };
    // The most kept in one frame until `count` are made.
    auto most_per_frame = [&](milliseconds own, std::size_t count) {
        std::size_t most = 0;
        for (int i = 0; i < 200 && maker->composed() < count; ++i)
            most = std::max(most, run_frame(own));
        EXPECT_GE(maker->composed(), count) << "made in time";
        return most;
    };
    // At most 4 ms: two of 3 ms in a light frame; one where the frame leaves less than a step.
    EXPECT_EQ(most_per_frame(milliseconds(1), 4), 2U);
    // The total carries on from the call above towards the 8 prefetched. Two steps of 3 ms pass
    // the 4 ms limit, so the limit decides whether a step may start, not when it must end.
    EXPECT_EQ(most_per_frame(milliseconds(13), 8), 1U);

    // A frame that leaves nothing gets nothing, but a long run of them one step.
    maker->prefetch({ emojis.begin() + 8, emojis.begin() + 12 });
    std::size_t steps = maker->steps();
    // Stops one frame short of the limit, so the next frame is the exact one that must grant a
    // step.
    for (int i = 0; i < vx::FrameBudget::STARVED_FRAMES - 1; ++i)
        run_frame(milliseconds(16));
    EXPECT_EQ(maker->steps(), steps);
    run_frame(milliseconds(16));
    EXPECT_EQ(maker->steps(), steps + 1);
}

TEST_F(PersonalThumbnailsTest, TheAvatarsWearPicturesDrawnOffTheMainThread)
{
    auto maker = make();
    made(*maker, "26");
    EXPECT_GT(maker->avatar_pictures().bytes(), 0U) << "drawn on the background thread, then worn";
}
