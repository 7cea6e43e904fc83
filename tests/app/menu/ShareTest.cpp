/*
 * Drives the share buttons of the done tab and checks the files, links, gallery entries, uploads,
 * pop-ups, dialogs and adverts that result. A test opens a screen for one platform, taps a button,
 * looks at the busy pop-up and then calls settle() to let the posted work run. Time passes on the
 * loop when a test advances it, which lets the wait before an upload be measured to the
 * millisecond. The fixture keeps the loop, HTTP client and social service across the screens of
 * one test, so recorded calls add up until the test ends.
 */
#include "ShareScreen.h"

#include "app/StickerComposition.h"
#include "app/menu/StickerSave.h"

#include "platform/core/ManualClock.h"
#include "platform/media/StickerFormat.h"
#include "platform/media/StickerProbe.h"
#include "platform/media/WebpDecoder.h"
#include "platform/social/FakeSocialService.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string const CONNECTION_FAILED = "Internet connection failed.\nPlease retry.";

// The shares on the doubles, on a manual clock: what reaches the files, the messenger's link, the
// gallery and the social network, and what the user is told.
struct ShareTest : ::testing::Test {
    // The order of these members matters: the loop uses the clock, both doubles use the loop, and
    // the screen uses all of them and so is destroyed first.
    vx::ManualClock clock;
    vx::MainLoop loop { clock };
    vx::FakeHttpTransport http { loop };
    vx::FakeSocialService social { loop };
    std::unique_ptr<ShareScreen> screen;

    // The new screen is built before the assignment destroys the old one, whose destructor would
    // then reset the statics the new one relies on. A test that opens several screens therefore
    // calls screen.reset() in between.
    void open(std::string const& os, int width = 720, int height = 1280, bool has_gallery = false)
    {
        screen = std::make_unique<ShareScreen>(loop, http, social, width, height, os, has_gallery);
        social.set_native(os != Common::WINDOWS);
        social.set_session(vx::SocialSession { "100001", "token", { "email" } });
    }
    // Destroys the screen while the loop and the doubles are still there.
    void TearDown() override { screen.reset(); }

    // Work that runs may post more work, so the loop is run for several rounds. The clock stands
    // still meanwhile, so a timed wait such as the one before an upload is still pending
    // afterwards.
    void settle()
    {
        for (int i = 0; i < 16; ++i)
            loop.run_pending();
    }
    // Counts the calls recorded since the test began, not since the current screen was opened.
    std::size_t calls(std::string const& what) const
    {
        std::size_t count = 0;
        for (auto const& call : social.calls())
            count += call.what == what;
        return count;
    }
};

}

TEST_F(ShareTest, TheButtonsFollowThePlatform)
{
    struct Case {
        std::string os;
        bool line;
    };
    for (auto const& [os, line] :
        { Case { Common::ANDROID, true }, Case { Common::IOS, false }, Case { Common::WINDOWS, false } }) {
        open(os);
        EXPECT_TRUE(screen->find("panel_done")->visible()) << os;
        auto* facebook = screen->find<vx::Button>("panel_done/facebook");
        auto* gallery = screen->find<vx::Button>("panel_done/gallery");
        // An assertion rather than an expectation, because the pointers are dereferenced below.
        ASSERT_TRUE(facebook && gallery) << os;
        EXPECT_EQ(screen->find("panel_done/line") != nullptr, line) << os;
        EXPECT_EQ(Menu::btn_line != nullptr, line) << os;
        EXPECT_EQ(facebook->label(), "Share on Facebook");
        EXPECT_EQ(gallery->label(), "Save to Gallery");
        // With LINE present the gallery stands two rows below Facebook, so LINE belongs at half
        // that distance: if the gallery is 200 lower, LINE must be 100 lower.
        float row = gallery->y() - facebook->y();
        if (line) {
            auto* messenger = screen->find<vx::Button>("panel_done/line");
            EXPECT_EQ(messenger->label(), "Share on LINE");
            EXPECT_FLOAT_EQ(messenger->y() - facebook->y(), row / 2) << "LINE stands second, the gallery third";
        }
        auto* sticker = screen->find<vx::Button>("panel_done/sticker");
        auto* keep = screen->find<vx::Button>("panel_done/keep_background");
        ASSERT_TRUE(sticker && keep) << os;
        EXPECT_EQ(keep->label(), "Keep background");
        EXPECT_GE(keep->y(), sticker->y() + sticker->height())
            << os << ": the tick box stands under the sticker button";
        EXPECT_LE(keep->y() + keep->height(), screen->find("panel_done")->height()) << os << ": within the panel";
        screen->shoot("share_" + os + ".png");
        // Must come before the next open(), as the two screens would share their statics.
        screen.reset();
    }
}

TEST_F(ShareTest, ThePictureIsTheFramesBackgroundAtItsOwnSizeWithTheCaptionAsTyped)
{
    struct Case {
        std::string os;
        int width;
        int height;
    };
    // Holds the capture of the 720 by 1280 Windows screen, against which the three later cases are
    // compared.
    vx::Bitmap first;
    for (auto const& [os, width, height] : { Case { Common::WINDOWS, 720, 1280 }, Case { Common::WINDOWS, 360, 640 },
             Case { Common::ANDROID, 360, 640 }, Case { Common::IOS, 480, 800 } }) {
        std::string where = os + " " + std::to_string(width);
        open(os, width, height);
        // The capture is 720 by 464 whatever the screen's size, even where the screen itself is
        // just 360 wide.
        auto picture = MenuDoneTab::capture();
        ASSERT_EQ(picture.width(), 720) << where;
        ASSERT_EQ(picture.height(), 464) << where;
        // The first round fills the reference. Later rounds allow a small mean difference, since a
        // frame laid out at another size need not match to the pixel.
        if (first.empty())
            first = picture;
        else
            EXPECT_LT(ShareScreen::mean_difference(picture, first), 2.0)
                << where << ": the same picture on every screen";

        // Nothing of the edit icon, wherever it stands.
        EmojiFrame::ico_caption_edit->set_visible(false);
        // Both captures come from the same screen, so here they must be equal to the pixel.
        EXPECT_EQ(MenuDoneTab::capture(), picture) << where;
        EmojiFrame::ico_caption_edit->set_visible(true);

        EmojiFrame::caption->set_text("See you at the beach!");
        screen->frames(1);
        auto typed = MenuDoneTab::capture();
        // Rows 0 to 383 hold the picture and rows 384 to 463 the caption band. New text may change
        // pixels in the band but none above it.
        int changed_above = 0;
        int changed_in_band = 0;
        for (int y = 0; y < 464; ++y)
            for (int x = 0; x < 720; ++x)
                if (typed.pixel(x, y) != picture.pixel(x, y))
                    ++(y < 384 ? changed_above : changed_in_band);
        EXPECT_EQ(changed_above, 0) << where;
        // The band has 720 times 80, or 57600 pixels, so 500 is a low bar that still rules out a
        // caption which did not change.
        EXPECT_GT(changed_in_band, 500) << where << ": the typed caption is in the band";
        screen->write(ShareScreen::SHOTS / ("share_capture_" + os + "_" + std::to_string(width) + ".png"),
            vx::Png::encode(typed));
        screen.reset();
    }
}

// Follows one share from the tap to the link, then repeats it to see that the same file is written
// again.
TEST_F(ShareTest, LineGetsACompleteJpegInDownloadThenTheShareLink)
{
    open(Common::ANDROID);
    screen->tap("panel_done/line");
    EXPECT_TRUE(Popup::is_shown());
    EXPECT_EQ(Popup::text(), "Uploading to Line...");
    EXPECT_TRUE(screen->links.opened().empty()) << "the share waits until the touch has been handled";
    screen->shoot("share_busy_line.png");

    // Taken before settle() runs the share, so it shows the frame as it was when the button was
    // tapped.
    auto expected = MenuDoneTab::capture();
    settle();
    auto file = screen->folder / "Documents" / "Download" / "emoji.jpg";
    ASSERT_TRUE(fs::exists(file));
    // The part file is the name the picture is written under until it is complete, and it must be
    // gone by the time the link is opened.
    EXPECT_FALSE(fs::exists(file.string() + ".part"));
    auto written = ShareScreen::read_jpeg(file);
    ASSERT_EQ(written.width(), 720);
    ASSERT_EQ(written.height(), 464);
    // JPEG is lossy, so the comparison allows a mean difference below 3 of 255 steps instead of
    // asking for equal pixels.
    EXPECT_LT(ShareScreen::mean_difference(written, expected), 3.0) << "the frame's pixels within JPEG tolerance";
    ASSERT_EQ(screen->links.opened().size(), 1u);
    EXPECT_EQ(screen->links.opened()[0], "line://msg/image/" + fs::absolute(file).string());
    EXPECT_FALSE(Popup::is_shown());
    EXPECT_EQ(screen->adverts.shown(), 1);
    EXPECT_FALSE(Dialog::is_shown());

    // A second share replaces the file.
    auto first = fs::last_write_time(file);
    screen->tap("panel_done/line");
    settle();
    EXPECT_EQ(screen->links.opened().size(), 2u);
    // Not a strict comparison, because two writes close together can carry the same time stamp on
    // a file system with coarse times.
    EXPECT_GE(fs::last_write_time(file), first);
    EXPECT_TRUE(http.requests().empty()) << "a share sends nothing to the game server";
    // The balance is still the one the user was given at the start, so sharing neither costs nor
    // earns coins.
    EXPECT_EQ(GameState::me->zeny, 1250);
}

TEST_F(ShareTest, LineWithoutAWritableFolderOpensNothing)
{
    open(Common::ANDROID);
    // A file where the folder should be.
    fs::create_directories(screen->folder / "Documents");
    // A plain file under the folder's name makes creating the folder fail, even for a test run as
    // root, whom missing write permission would not stop.
    std::ofstream(screen->folder / "Documents" / "Download") << "not a folder";
    screen->tap("panel_done/line");
    settle();
    EXPECT_TRUE(screen->links.opened().empty());
    EXPECT_FALSE(Popup::is_shown()) << "the screen is usable again";
    // The advert belongs to a share that went through, so a failed save must not show one.
    EXPECT_EQ(screen->adverts.shown(), 0);
    EXPECT_EQ(Dialog::content(), "The picture could not be saved.");
}

// /dev/full under the part file's name stands for a desktop with no room left.
TEST_F(ShareTest, AFullDesktopKeepsTheOldPictureLeavesNoPartAndSaysSo)
{
    open(Common::WINDOWS);
    auto desktop = screen->folder / "Desktop";
    fs::create_directories(desktop);
    std::ofstream(desktop / "emoji.jpg") << "the picture saved before";
    // Opening the part file follows the link to the device, where writes fail for lack of space.
    // No real disk has to be filled.
    fs::create_symlink("/dev/full", desktop / "emoji.jpg.part");
    screen->tap("panel_done/gallery");
    settle();
    EXPECT_TRUE(Dialog::is_shown());
    EXPECT_EQ(Dialog::content(), "Not enough storage space.\nPlease free some space and retry.");
    EXPECT_FALSE(Popup::is_shown());
    // symlink_status looks at the link itself rather than at the device behind it, so this tells
    // whether the part name was removed.
    EXPECT_FALSE(fs::exists(fs::symlink_status(desktop / "emoji.jpg.part")));
    // The old picture survives because the new one would replace it just after a complete write.
    std::ifstream kept(desktop / "emoji.jpg");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "the picture saved before");
}

TEST_F(ShareTest, TheGalleryTakesThePictureWhereTheDeviceHasOne)
{
    // The last argument gives the screen a working gallery in place of the unavailable one.
    open(Common::IOS, 720, 1280, true);
    screen->tap("panel_done/gallery");
    EXPECT_EQ(Popup::text(), "Saving to Gallery...");
    settle();
    ASSERT_EQ(screen->gallery.pictures().size(), 1u);
    EXPECT_EQ(screen->gallery.pictures()[0].width(), 720);
    EXPECT_EQ(screen->gallery.pictures()[0].height(), 464);
    EXPECT_TRUE(Popup::is_shown()) << "until the gallery says it has the picture";
    EXPECT_EQ(screen->adverts.shown(), 0);
    // The fake holds the picture until it is told to finish. Closing the pop-up and showing the
    // advert both wait for that answer, not for the hand-over.
    screen->gallery.complete_all();
    EXPECT_FALSE(Popup::is_shown());
    EXPECT_EQ(screen->adverts.shown(), 1);
    // With a gallery present, the desktop fallback must not run as well.
    EXPECT_FALSE(fs::exists(screen->folder / "Desktop" / "emoji.jpg"));
}

TEST_F(ShareTest, WithoutAGalleryThePictureGoesToTheDesktop)
{
    open(Common::WINDOWS);
    screen->tap("panel_done/gallery");
    settle();
    auto file = screen->folder / "Desktop" / "emoji.jpg";
    ASSERT_TRUE(fs::exists(file));
    auto written = ShareScreen::read_jpeg(file);
    EXPECT_EQ(written.width(), 720);
    EXPECT_EQ(written.height(), 464);
    // Capturing after the save is fine here, since nothing has changed the frame in between.
    EXPECT_LT(ShareScreen::mean_difference(written, MenuDoneTab::capture()), 3.0);
    EXPECT_FALSE(Popup::is_shown());
    EXPECT_EQ(screen->adverts.shown(), 0) << "no advert and no message after a desktop save";
    EXPECT_FALSE(Dialog::is_shown());
}

// Covers both paths of a phone share: the first asks for permission and waits, the second finds
// the permission stored and uploads at once.
TEST_F(ShareTest, APhoneAsksOnceForPublishingThenUploadsAQuarterSecondLater)
{
    open(Common::ANDROID);
    // The fake needs a reply scripted for this path, as an upload without one fails.
    social.set_graph_reply("/me/photos", { { "id", "900" } });
    EmojiFrame::caption->set_text("Beach day");
    screen->tap("panel_done/facebook");
    EXPECT_EQ(Popup::text(), "Uploading to Facebook...");
    settle();
    EXPECT_EQ(calls("request_permission"), 1u);
    EXPECT_EQ(GameState::fb_permissions["publish_actions"], "granted");
    EXPECT_EQ(calls("post_photo"), 0u);
    // settle() has not moved the clock, so these two steps add up to exactly 250 ms: nothing is
    // uploaded at 249, and the upload starts at 250.
    loop.advance(249ms);
    EXPECT_EQ(calls("post_photo"), 0u);
    loop.advance(1ms);
    settle();
    ASSERT_EQ(social.photos().size(), 1u);
    auto const& photo = social.photos()[0];
    EXPECT_EQ(photo.fields, (std::vector<std::pair<std::string, std::string>> { { "caption", "Beach day" } }));
    // The double keeps the JPEG as characters, so it is viewed as bytes for the decoder without
    // being copied.
    auto picture
        = vx::Jpeg::decode(std::span(reinterpret_cast<std::uint8_t const*>(photo.jpeg.data()), photo.jpeg.size()));
    EXPECT_EQ(picture.width(), 720);
    EXPECT_EQ(picture.height(), 464);
    EXPECT_EQ(Dialog::content(), "Successfully shared on Facebook");
    EXPECT_FALSE(Popup::is_shown());
    EXPECT_EQ(screen->adverts.shown(), 1);

    Dialog::close();
    screen->tap("panel_done/facebook");
    // The clock is not advanced this time. The quarter second follows a permission request, and
    // none is made here.
    settle();
    EXPECT_EQ(calls("request_permission"), 1u) << "the second share asks no permission";
    EXPECT_EQ(social.photos().size(), 2u);
    EXPECT_TRUE(http.requests().empty());
}

TEST_F(ShareTest, ACancelledPermissionRequestUploadsNothing)
{
    open(Common::IOS);
    social.set_permission_end(vx::SocialService::PermissionEnd::Cancelled);
    screen->tap("panel_done/facebook");
    settle();
    // A full second is well past the quarter second wait, so an upload that was merely delayed
    // would show up in the count.
    loop.advance(1s);
    settle();
    EXPECT_EQ(calls("request_permission"), 1u);
    EXPECT_EQ(calls("post_photo"), 0u);
    EXPECT_FALSE(GameState::fb_permissions.contains("publish_actions"));
    EXPECT_FALSE(Popup::is_shown());
    EXPECT_FALSE(Dialog::is_shown()) << "the share ends silently";
    // A cancelled request still ends with an advert, unlike a failed upload, which shows a message
    // and no advert.
    EXPECT_EQ(screen->adverts.shown(), 1);
}

TEST_F(ShareTest, AFailedUploadSaysSoOnEveryPlatform)
{
    for (auto const& os : { Common::ANDROID, Common::WINDOWS }) {
        open(os);
        // With the permission stored beforehand, the phone goes straight to the upload and the
        // zero count of requests below holds on both platforms.
        GameState::fb_permissions["publish_actions"] = "granted";
        // No reply scripted: the upload fails.
        screen->tap("panel_done/facebook");
        settle();
        EXPECT_EQ(calls("request_permission"), 0u) << os;
        EXPECT_EQ(Dialog::content(), CONNECTION_FAILED) << os;
        EXPECT_TRUE(Dialog::is_shown()) << os;
        EXPECT_FALSE(Popup::is_shown()) << os;
        EXPECT_EQ(screen->adverts.shown(), 0) << os;
        // Destroys this screen before the next platform's is built.
        screen.reset();
    }
}

// Checks that a tag needs two things: a social player in the place, and a place of that number in
// the emoji.
TEST_F(ShareTest, TheDesktopTagsEveryFilledSocialPlace)
{
    open(Common::WINDOWS);
    GameState::curr_emoji = "41";
    GameState::config_fb_players["p1"] = "100001";
    auto const& emoji = Assets::emoji_list.at("41");
    // The expected text takes its coordinates from the catalogue entry, so it stays right if the
    // sample emoji is moved. With just the first place filled, the list has one tag.
    EXPECT_EQ(MenuDoneTab::tags(),
        nlohmann::json::parse(R"([{"tag_uid":"100001","x":)" + std::to_string(emoji.player_1_tag_x) + R"(,"y":)"
            + std::to_string(emoji.player_1_tag_y) + "}]"));
    GameState::config_fb_players["p2"] = "100002";
    // The third place is filled on purpose although emoji 41 has two, so three players must still
    // give two tags.
    GameState::config_fb_players["p3"] = "100003";
    auto tags = MenuDoneTab::tags();
    ASSERT_EQ(tags.size(), 2u) << "a place the emoji does not have is not tagged";
    EXPECT_EQ(tags[1]["tag_uid"], "100002");
    EXPECT_EQ(tags[1]["x"], emoji.player_2_tag_x);
}

namespace {

// A missing file gives an empty vector here instead of an exception, so the sticker checks that
// follow are what report it.
std::vector<std::uint8_t> read_bytes(fs::path const& file)
{
    std::ifstream in(file, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

// The alpha of the first frame of a WebP sticker (still or animated) at x, y.
int alpha_at(std::vector<std::uint8_t> const& bytes, int x, int y)
{
    // Alpha is the lowest byte of a pixel, the one mean_difference() skips.
    return static_cast<int>(vx::WebpDecoder::first_frame(bytes).pixel(x, y) & 0xFF);
}

// A messenger's check of a sticker file, on what was written.
void expect_sticker(std::vector<std::uint8_t> const& bytes, bool animated, std::string const& what)
{
    // The probe reports its findings as text, and an empty string means the file meets the
    // format's rules for a still or an animated sticker.
    auto const& webp = vx::StickerFormat::named("webp");
    auto facts = vx::StickerProbe::read(bytes, webp);
    EXPECT_EQ(vx::StickerProbe::faults(facts, webp, animated), "") << what;
    // A still sticker must have no more than one frame and an animated one at least two.
    EXPECT_EQ(facts.frames > 1, animated) << what;
    EXPECT_FALSE(facts.description.empty()) << what << ": a description for screen readers";
}

}

TEST_F(ShareTest, StickersGoToTheDesktopWithoutAGallery)
{
    open(Common::WINDOWS);
    auto* button = screen->find<vx::Button>("panel_done/sticker");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->label(), "Save as sticker");
    screen->tap("panel_done/sticker");
    EXPECT_EQ(Popup::text(), "Saving sticker...");
    // Read before settle() does the work, to be compared with the caption afterwards. Together
    // with the backdrop check at the end, it shows that composing the stickers leaves the visible
    // frame unchanged.
    auto caption = EmojiFrame::caption->text();
    settle();
    auto desktop = screen->folder / "Desktop";
    // One tap writes both files, which are checked in turn as still and as animated.
    expect_sticker(read_bytes(desktop / StickerSave::STILL_FILE), false, "still");
    expect_sticker(read_bytes(desktop / StickerSave::ANIMATED_FILE), true, "animated");
    EXPECT_FALSE(Popup::is_shown());
    EXPECT_EQ(Dialog::content(), "Stickers saved to " + desktop.string());
    EXPECT_EQ(EmojiFrame::caption->text(), caption) << "the frame is left as the user sees it";
    EXPECT_TRUE(EmojiFrame::instance()->holder("bg")->visible());
}

TEST_F(ShareTest, StickersGoToTheGalleryWhereTheDeviceHasOne)
{
    open(Common::ANDROID, 720, 1280, true);
    screen->tap("panel_done/sticker");
    settle();
    // The order is part of the check: the still sticker is handed over first and the animated one
    // second.
    auto const& files = screen->gallery.files();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].mime_type, "image/webp");
    expect_sticker(files[0].bytes, false, files[0].name);
    expect_sticker(files[1].bytes, true, files[1].name);
    EXPECT_TRUE(Popup::is_shown()) << "until the gallery has both";
    // Completes both pending files at once, after which the pop-up may close and the message
    // appears.
    screen->gallery.complete_all();
    EXPECT_FALSE(Popup::is_shown());
    EXPECT_EQ(Dialog::content(), "Stickers saved to the gallery");
    EXPECT_FALSE(fs::exists(screen->folder / "Desktop" / StickerSave::STILL_FILE));
}

TEST_F(ShareTest, TheBackdropIsKeptWhereTheUserTicksItAndTheChoiceIsKept)
{
    open(Common::WINDOWS);
    auto* keep = screen->find<vx::Button>("panel_done/keep_background");
    ASSERT_TRUE(keep);
    EXPECT_FALSE(keep->selected()) << "left out until the user chooses";
    auto desktop = screen->folder / "Desktop";
    // The frame is wider than tall: fitted into the square it spans from one margin to the other,
    // and its backdrop fills the middle row there.
    int const left = StickerComposition::MARGIN + 8;
    // The mirror image of left, 8 pixels in from the other margin. With a side of 100 and a margin
    // of 10 the columns would be 18 and 81, equally far from their edges.
    int const right = StickerComposition::SIDE - StickerComposition::MARGIN - 9;
    int const middle = StickerComposition::SIDE / 2;
    struct Case {
        bool keep;
        char const* stored;
        int alpha;
    };
    // The order of the cases matters because a tap toggles the box: the first tap ticks it and the
    // second clears it. A kept backdrop is opaque at 255, and a left out one is fully transparent
    // at 0.
    for (auto const& [kept, stored, alpha] : { Case { true, "1", 255 }, Case { false, "0", 0 } }) {
        SCOPED_TRACE(kept ? "kept" : "left out");
        screen->tap("panel_done/keep_background");
        EXPECT_EQ(keep->selected(), kept);
        if (kept)
            screen->shoot("share_keep_background.png");
        // The choice is read from the store right after the tap, before any sticker is saved, so
        // it is the tick itself that stores it.
        EXPECT_EQ(screen->store.get("data", StickerSave::KEEP_BACKGROUND_KEY), stored) << "kept on the device";
        screen->tap("panel_done/sticker");
        settle();
        // Closes the message about the saved stickers so that the next round starts on a free
        // screen.
        Dialog::close();
        // Both rounds write to the same names, so the second also shows that older stickers are
        // replaced: otherwise the opaque backdrop would still be found.
        for (auto const& file : { StickerSave::STILL_FILE, StickerSave::ANIMATED_FILE }) {
            auto bytes = read_bytes(desktop / file);
            expect_sticker(bytes, file == StickerSave::ANIMATED_FILE, file);
            // Both ends of the middle row are sampled, so a backdrop covering just one side would
            // be noticed.
            EXPECT_EQ(alpha_at(bytes, left, middle), alpha) << file;
            EXPECT_EQ(alpha_at(bytes, right, middle), alpha) << file;
        }
        EXPECT_TRUE(EmojiFrame::instance()->holder("bg")->visible()) << "the frame shows its backdrop as before";
    }
}
