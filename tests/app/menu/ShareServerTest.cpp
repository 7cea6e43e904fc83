/*
 * Sends a share through a real HTTP client to a back end in the same test and looks at what that
 * back end stored. A test first signs in with the permissions the consent browser is to grant,
 * then builds the screen on the same loop, transport and social service, and presses the Facebook
 * button. The outcome is read from two sides: the dialog the user sees and the photo files in the
 * server's data folder.
 */
#include "ShareScreen.h"

#include "platform/core/SystemClock.h"
#include "platform/net/CurlTransport.h"
#include "platform/social/ConsentBrowser.h"
#include "platform/social/RunUntil.h"
#include "platform/social/WebSocialService.h"
#include "server/TestBackEnd.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// The desktop's Facebook share against the back end's social stand-in over loopback.
struct ShareServerTest : ::testing::Test {
    // The server comes first because the browser and the social service are built from its
    // address.
    TestBackEnd server;
    vx::SystemClock clock;
    vx::MainLoop loop { clock };
    vx::CurlTransport http { loop };
    ConsentBrowser browser { server.base_url() };
    vx::WebSocialService social { loop, http, browser,
        { "vexamo-desktop", server.base_url() + "social/", server.base_url() + "social/" } };

    // The list passed in is what the browser grants, whatever the request asks for. The optional
    // tells an answer without a session from no answer yet, and both make this return false.
    bool sign_in(std::vector<std::string> permissions)
    {
        browser.permissions = std::move(permissions);
        std::optional<bool> signed_in;
        social.sign_in("email,publish_actions,user_friends",
            [&](std::optional<vx::SocialSession> session, std::string const&) { signed_in = session.has_value(); });
        return run_until(loop, [&] { return signed_in.has_value(); }) && *signed_in;
    }
    std::vector<nlohmann::json> stored_photos() const
    {
        std::vector<nlohmann::json> photos;
        // The folder may not exist before the first upload, and iterating a missing folder would
        // throw, so that case counts as no photos.
        auto folder = server.files().data() / "photos" / "100001";
        if (!fs::exists(folder))
            return photos;
        for (auto const& entry : fs::directory_iterator(folder))
            if (entry.path().extension() == ".json")
                photos.push_back(nlohmann::json::parse(std::ifstream(entry.path())));
        return photos;
    }
    // The busy pop-up marks the running share, so its disappearance ends the wait. A failed
    // assertion leaves only this helper, not the test that called it.
    void share(ShareScreen& screen)
    {
        screen.tap("panel_done/facebook");
        ASSERT_TRUE(run_until(loop, [&] { return !Popup::is_shown(); }));
    }
};

}

TEST_F(ShareServerTest, TheStandInHoldsThePhotoWithItsMessageNameAndTags)
{
    ASSERT_TRUE(sign_in({ "email", "publish_actions" })) << browser.trouble();
    ShareScreen screen(loop, http, social, 720, 1280, Common::WINDOWS);
    // Linking place p1 to a social account is what gives the photo its single tag.
    GameState::config_fb_players["p1"] = "100001";
    EmojiFrame::caption->set_text("Hello from the beach");
    screen.frames(1);
    share(screen);

    EXPECT_EQ(Dialog::content(), "Successfully shared on Facebook");
    auto photos = stored_photos();
    ASSERT_EQ(photos.size(), 1u);
    EXPECT_EQ(photos[0]["message"], "Hello from the beach");
    EXPECT_EQ(photos[0]["fileName"], "Hello from the beach");
    auto const& emoji = Assets::emoji_list.at("15");
    EXPECT_EQ(photos[0]["tags"],
        nlohmann::json::parse(R"([{"tag_uid":"100001","x":)" + std::to_string(emoji.player_1_tag_x) + R"(,"y":)"
            + std::to_string(emoji.player_1_tag_y) + "}]"));
    auto folder = server.files().data() / "photos" / "100001";
    for (auto const& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".jpg") {
            auto picture = ShareScreen::read_jpeg(entry.path());
            EXPECT_EQ(picture.width(), 720);
            EXPECT_EQ(picture.height(), 464);
        }
}

TEST_F(ShareServerTest, ARefusedUploadIsReportedAsAFailure)
{
    // The sign-in succeeds without publish_actions, so the refusal comes at the upload. The user
    // gets the same message as for a lost connection, and no advert follows.
    ASSERT_TRUE(sign_in({ "email" })) << browser.trouble();
    ShareScreen screen(loop, http, social, 720, 1280, Common::WINDOWS);
    share(screen);
    EXPECT_TRUE(stored_photos().empty());
    EXPECT_EQ(Dialog::content(), "Internet connection failed.\nPlease retry.");
    EXPECT_EQ(screen.adverts.shown(), 0);
}
