/*
 * Runs the app's boot from start to sign-in or hand-over against a test back end over real HTTP,
 * and checks what is downloaded, cached, recorded and shown. A test calls `start`, which clears
 * the app's global state, builds a new boot and runs the loop until the boot needs the user, is
 * done or has failed. The cache folder and the key-value store outlive these starts, so a second
 * start in the same test behaves like the app opened again on the same device. The transport
 * between the app and the real client records the addresses asked for and can fail or replace
 * chosen answers. Tests damage files, records or replies between starts and then compare the
 * downloads, the status text and the dialog.
 */
#include "app/network/AppServices.h"
#include "platform/social/ConsentBrowser.h"
#include "platform/social/RunUntil.h"
#include "platform/store/TemporaryFolder.h"
#include "server/TestBackEnd.h"

#include "app/menu/DialogBrowser.h"
#include "app/util/Boot.h"
#include "app/util/CachedItems.h"
#include "app/util/GameConfig/PlayerConfig.h"
#include "platform/core/LogCapture.h"
#include "platform/core/SystemClock.h"
#include "platform/device/FakeStoreService.h"
#include "platform/device/UnavailableAdvertService.h"
#include "platform/device/UnavailableRatingService.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/RenderTexture.h"
#include "platform/net/CurlTransport.h"
#include "platform/net/InterfaceReachability.h"
#include "platform/social/WebSocialService.h"
#include "platform/ui/Button.h"
#include "platform/ui/TouchDriver.h"
#include "platform/ui/TreeSearch.h"
#include "platform/vector/PackRegistry.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;

fs::path const BUILT_PACKS = fs::path(VX_BINARY_DIR) / "content" / "packs";
fs::path const APP_FOLDER = fs::path(VX_BINARY_DIR) / "src" / "main";

// Gives the bytes unchanged, as the files are binary. A file that cannot be opened reads as an
// empty text, not as an error.
std::string read(fs::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

// The real HTTP client, with a record of what was asked and a few scripted failures.
class ScriptedTransport final : public vx::HttpTransport {
public:
    ScriptedTransport(vx::MainLoop& loop, vx::HttpTransport& inner)
        : m_loop(loop)
        , m_inner(inner)
    {
    }

    // Notes the address first, so requests that are made to fail are counted too. Then it fails
    // the request, answers it with the scripted manifest, or hands it to the real client. The
    // scripted replies are posted to the loop, so `done` runs after this call has returned, as it
    // would with a reply from the network.
    void send(vx::HttpRequest request, Completion done) override
    {
        urls.push_back(request.url);
        bool manifest = request.url.ends_with("config_stream/version");
        if ((manifest && manifest_failures > 0)
            || (!fail_containing.empty() && request.url.find(fail_containing) != std::string::npos)) {
            // Counts down with the manifest requests that fail: with 2 set, the first two fail and
            // the third goes through.
            if (manifest)
                --manifest_failures;
            return m_loop.post([done] { done(vx::HttpResult::failure("connection refused")); });
        }
        if (manifest && manifest_body)
            return m_loop.post([done, body = *manifest_body] { done(vx::HttpResult::reply(200, body)); });
        m_inner.send(std::move(request), [this, manifest, done](vx::HttpResult result) {
            // `done` must come before the status is read: the boot reacts to the manifest inside
            // that call, and the text it sets there is what the tests look at.
            done(std::move(result));
            if (manifest)
                status_after_manifest = Assets::loading_text;
        });
    }

    std::vector<std::string> downloads() const
    {
        std::vector<std::string> found;
        // Keeps what follows "/static/", which is 8 characters long: an address ending in
        // "/static/config_stream/emoji" becomes "config_stream/emoji". The order is that of the
        // requests, and repeated requests stay in the list.
        for (auto const& url : urls)
            if (url.find("/static/") != std::string::npos)
                found.push_back(url.substr(url.find("/static/") + 8));
        return found;
    }

    std::vector<std::string> urls;
    int manifest_failures { 0 };
    // Requests whose address contains this text fail; empty switches it off. `start` does not
    // reset it, so a test that wants a good second start clears it.
    std::string fail_containing;
    // When set, the manifest request gets this body with status 200 and does not reach the back
    // end.
    std::optional<std::string> manifest_body;
    // The loading text as it stood right after the boot had handled a manifest from the back end.
    // It tells whether the boot went on to download or straight to loading.
    std::string status_after_manifest;

private:
    vx::MainLoop& m_loop;
    vx::HttpTransport& m_inner;
};

// The boot against the whole back end on loopback: real HTTP, the desktop's web sign-in answered
// by a browser double, a cache folder that lasts across the test's restarts of the app.
struct BootTest : ::testing::Test {
    static constexpr int WIDTH = 360;
    static constexpr int HEIGHT = 640;

    TestBackEnd server;
    // Not cleared by `clean`, and neither is `store`; the files here and the records there
    // together decide what a later start fetches.
    TemporaryFolder cache;
    vx::SystemClock clock;
    vx::MainLoop loop { clock };
    // Kept in memory, so the records live as long as the fixture: across the starts of one test,
    // but not from one test to the next.
    vx::KeyValueStore store { ":memory:" };
    vx::CurlTransport curl { loop };
    // The app's requests go through here and on to `curl`. A test that asks the back end through
    // `curl` directly leaves no trace in the recorded addresses.
    ScriptedTransport http { loop, curl };
    vx::InterfaceReachability reachability { server.base_url() + "game/" };
    ConsentBrowser browser { server.base_url() };
    vx::WebSocialService social { loop, http, browser,
        { "vexamo-desktop", server.base_url() + "social/", server.base_url() + "social/" } };
    vx::FakeDeviceInfo device;
    vx::UnavailableRatingService rating;
    vx::UnavailableAdvertService adverts;
    vx::FakeStoreService app_store;
    vx::Settings settings;
    vx::GraphicsContext context { vx::GraphicsOptions { WIDTH, HEIGHT, "boot test", true } };
    vx::Stage stage { context };
    // Declared below the services and the stage it uses, so it is destroyed before them.
    std::unique_ptr<Boot> boot;
    bool handed_over { false };

    void SetUp() override
    {
        // The back end serves the built packs, the skeleton pack among them.
        for (auto const& entry : fs::directory_iterator(BUILT_PACKS))
            server.files().write(fs::path("packs") / entry.path().filename(), read(entry.path()));
        clean();
    }
    void TearDown() override
    {
        // The boot goes first, while the stage and the global state it works with are still in
        // place.
        boot.reset();
        clean();
    }

    // Puts the app's global state back to that of a fresh process. The order matters: the old
    // state and the stage's children are dropped first, then the services are installed, and the
    // addresses and folders come last so that the clearing cannot undo them.
    void clean()
    {
        AppServices::clean();
        vx::PackRegistry::reset();
        stage.remove_children();
        AppServices::install(*this);
        Common::SERVER_URL = server.base_url() + "game/";
        Common::SERVER_STATIC_URL = server.base_url() + "static/";
        Assets::cache_folder = cache.path();
        Assets::app_folder = APP_FOLDER;
    }

    // Starts the app as `os` and runs it until the boot waits for the user, hands over or fails.
    Boot::Phase start(std::string const& os)
    {
        // The old boot must be gone before the state under it is cleared. The platform is set
        // after `clean` and before the new boot is built, so the boot sees the right one from its
        // first step.
        boot.reset();
        clean();
        Common::os = os;
        // From here `downloads` speaks of this start alone. The scripted failures are left as the
        // test set them.
        http.urls.clear();
        handed_over = false;
        boot = std::make_unique<Boot>(stage, [this] { handed_over = true; });
        // A boot that never gets this far fails the check after 60 s, and the message then shows
        // the last status text.
        EXPECT_TRUE(run_until(
            loop, [&] { return waiting(); }, std::chrono::seconds(60)))
            << Assets::loading_text;
        return boot->phase();
    }
    bool waiting() const
    {
        // For the sign-in the phase alone is not enough: the button must exist too, as the tests
        // tap it next.
        auto phase = boot->phase();
        return phase == Boot::Phase::Failed || phase == Boot::Phase::Done
            || (phase == Boot::Phase::SignIn && Assets::btn_login_facebook);
    }
    // Taps the sign-in button and runs until the web sign-in has answered the app.
    void tap_sign_in()
    {
        ASSERT_TRUE(Assets::btn_login_facebook);
        // Starts before the tap, so a message written straight away is not missed.
        vx::LogCapture log;
        Assets::btn_login_facebook->triggered.emit();
        // A cancelled sign-in leaves the phase at `SignIn`, so the log line is the sign of it; a
        // successful one is seen by the phase moving on.
        EXPECT_TRUE(run_until(
            loop, [&] { return log.contains("sign-in not completed") || boot->phase() != Boot::Phase::SignIn; },
            std::chrono::seconds(60)))
            << browser.trouble();
    }
    bool on_stage(std::string const& name) { return vx::TreeSearch::find(stage, name) != nullptr; }
    // Packs are recorded under their bare id, such as "equip", and streams under "config_stream/"
    // and their id. Without a record the result is empty.
    std::optional<std::string> version(std::string const& key) const { return store.get("version", key); }
    // The manifest's tag of a pack or stream as the back end answers it now.
    std::string current_tag(std::string const& list, std::string const& id)
    {
        // Asks through `curl`, not `http`, so that this request does not show up among those of
        // the app. The reply is written to this local, so the loop has to run here until it has
        // come.
        std::optional<std::string> body;
        curl.send(vx::HttpRequest::get(server.base_url() + "game/config_stream/version"),
            [&](vx::HttpResult result) { body = result.body; });
        EXPECT_TRUE(run_until(loop, [&] { return body.has_value(); }));
        auto manifest = nlohmann::json::parse(body.value_or("{}"));
        for (auto const& item : manifest["data"][list])
            if (item["id"] == id)
                return item[list == "swf" ? "path" : "version"].get<std::string>();
        return {};
    }
};

TEST_F(BootTest, AndroidFreshInstallDownloadsAndRecordsEverythingThenASecondStartDownloadsNothing)
{
    EXPECT_EQ(start(Common::ANDROID), Boot::Phase::SignIn);
    // This text, and "Loading assets..." in the second start below, show which way the boot went
    // after comparing the manifest with its records.
    EXPECT_EQ(http.status_after_manifest, "Downloading updates...");
    auto downloads = http.downloads();
    // Nine packs (the skeleton pack among them) and four streams.
    EXPECT_EQ(downloads.size(), 13u);
    for (std::string pack : { "equip", "emoji_assets", "mannequin" }) {
        auto tag = current_tag("swf", pack);
        EXPECT_EQ(version(pack), tag);
        EXPECT_TRUE(fs::exists(cache.path() / (pack + ".vxp")));
        // The tag is part of the name asked for, but not of the cached file: equip_<tag>.vxp is
        // stored as equip.vxp, so a newer pack takes the place of the old one.
        EXPECT_NE(std::find(downloads.begin(), downloads.end(), pack + "_" + tag + ".vxp"), downloads.end());
    }
    for (std::string stream : { "equip", "emoji", "txt_emoji", "coin_pack" }) {
        EXPECT_EQ(version("config_stream/" + stream), current_tag("stream", stream));
        EXPECT_TRUE(fs::exists(cache.path() / "config_stream" / stream));
    }
    EXPECT_FALSE(Assets::eq_list.empty());
    EXPECT_FALSE(Assets::emoji_list.empty());
    EXPECT_FALSE(Assets::coin_pack_list.empty());
    EXPECT_TRUE(Assets::mannequin_factory);
    EXPECT_TRUE(Assets::static_pictures.contains("btn_done_off"));
    EXPECT_TRUE(Assets::scrollbar_vertical());
    // Waiting for the sign-in: the button, no bar, an empty status line.
    EXPECT_TRUE(on_stage("login_facebook"));
    EXPECT_FALSE(on_stage("loading_bar"));
    EXPECT_EQ(Assets::loading_text, "");
    for (auto timer : { "Version: ", "Queue: ", "JSON: ", "Static: " })
        EXPECT_NE(Debug::load_result.find(timer), std::string::npos) << timer;

    // The same folder and store as before, so the tags in the manifest match the records and
    // nothing is asked for again.
    start(Common::ANDROID);
    EXPECT_EQ(http.status_after_manifest, "Loading assets...");
    EXPECT_TRUE(http.downloads().empty());
}

TEST_F(BootTest, TheSignInScreenHasNoEmptyStatusBand)
{
    ASSERT_EQ(start(Common::WINDOWS), Boot::Phase::SignIn);
    // The screen is brought up to date by a frame, so one is advanced before drawing.
    stage.advance_frame(1.0 / 60);
    stage.render();
    // Where the status line's band lies while a status shows (y 830 to 906 of 1280), left of
    // the sign-in button: the loading picture's light ground.
    auto shot = stage.read_back_buffer(0, 0, WIDTH, HEIGHT);
    // The picture is laid out for a height of 1280 and drawn here at 640, so this looks at the
    // rows 420, 430 and 440, inside a band that would reach from 415 to 453.
    for (int y = HEIGHT * 840 / 1280; y < HEIGHT * 900 / 1280; y += 10) {
        auto pixel = shot.pixel(WIDTH / 20, y);
        // The three upper bytes of a pixel are its colour. Taking the smallest of them means that
        // one dark channel is enough to fail, so a tinted band would be noticed as well as a dark
        // one.
        EXPECT_GT(std::min({ pixel >> 24, pixel >> 16 & 0xFF, pixel >> 8 & 0xFF }), 200u) << "at " << y;
    }
    EXPECT_FALSE(vx::TreeSearch::find(stage, "loading_band")->visible());

    // With a status to show, the band comes back behind it.
    Assets::loading_text = "Please restart Vexamo";
    stage.advance_frame(1.0 / 60);
    EXPECT_TRUE(vx::TreeSearch::find(stage, "loading_band")->visible());
}

TEST_F(BootTest, TheStaticPicturesAndTheBootScreenKeepNoCopiesAndComeBackAfterALostContext)
{
    ASSERT_EQ(start(Common::WINDOWS), Boot::Phase::SignIn);
    ASSERT_FALSE(Assets::static_pictures.empty());
    // No bytes kept means that the pixels have to come from the pack again after the context is
    // lost, which the second half of the test checks.
    for (auto const& [name, texture] : Assets::static_pictures)
        EXPECT_EQ(texture->kept_bytes(), 0u) << name;
    // Casting to a reference makes a control of another type throw here instead of giving a null
    // pointer.
    auto& loading = dynamic_cast<vx::Image&>(*vx::TreeSearch::find(stage, "loading_screen"));
    EXPECT_EQ(loading.texture()->kept_bytes(), 0u);
    stage.render();
    auto before = stage.read_back_buffer(0, 0, WIDTH, HEIGHT);

    // From here on, a texture that was not filled again would show as a difference from `before`.
    context.recreate();
    stage.render();
    EXPECT_TRUE(stage.read_back_buffer(0, 0, WIDTH, HEIGHT) == before) << "the boot screen";
    // Each static picture drawn alone, as its pack has it.
    for (auto const& name : vx::PackRegistry::names()) {
        if (!name.ends_with(":png"))
            continue;
        // The part before the colon is the key of the texture, while the full name finds the
        // picture in the pack.
        auto texture = Assets::static_pictures.at(name.substr(0, name.find(':')));
        auto target = vx::RenderTexture::create(texture->width(), texture->height());
        vx::Image image(texture);
        // Without blending, the pixels are copied as they are, transparency included, so they can
        // be compared exactly with those of the pack.
        image.set_blend_mode("none");
        target->draw(image);
        EXPECT_TRUE(target->read_pixels() == *vx::PackRegistry::picture_bitmap(name)) << name;
    }
}

TEST_F(BootTest, ANewPathForOnePackRefetchesOnlyThatPack)
{
    start(Common::ANDROID);
    // A copy, as the next start sets the value anew.
    auto content_before = Assets::content_version;
    server.files().write("packs/equip.vxp", read(BUILT_PACKS / "equip_002.vxp"));
    // Asked after the new file is in place, so this is the tag the next start will be given.
    auto tag = current_tag("swf", "equip");

    EXPECT_EQ(start(Common::ANDROID), Boot::Phase::SignIn);
    EXPECT_EQ(http.downloads(), std::vector<std::string> { "equip_" + tag + ".vxp" });
    EXPECT_EQ(version("equip"), tag);
    EXPECT_NE(Assets::content_version, content_before) << "what keys the personal thumbnails changes too";
    EXPECT_NE(Assets::content_version.find("equip=" + tag), std::string::npos) << Assets::content_version;
}

TEST_F(BootTest, AStoredFileWithoutItsRecordIsFetchedAgain)
{
    start(Common::ANDROID);
    // Three ways to lose a record while the file itself stays: a stream's version, a pack's
    // version, and below the entry in `CachedItems::AREA`. Either kind of record missing must lead
    // to a new download.
    store.remove("version", "config_stream/emoji");
    store.remove("version", "emojithumb");
    // Its version but not its size and digest, as a cache kept before those were recorded.
    store.remove(CachedItems::AREA, "config_stream/equip");

    start(Common::ANDROID);
    auto downloads = http.downloads();
    // Sorted because the order of the downloads is not what this test is about.
    std::sort(downloads.begin(), downloads.end());
    EXPECT_EQ(downloads,
        (std::vector<std::string> {
            "config_stream/emoji", "config_stream/equip", "emojithumb_" + current_tag("swf", "emojithumb") + ".vxp" }));
    EXPECT_EQ(version("config_stream/emoji"), current_tag("stream", "emoji"));
}

// Truncated, emptied, one byte changed, or edited into another valid document: each is caught by
// its record and fetched again in the same boot, which goes on.
TEST_F(BootTest, ADamagedCachedItemIsFetchedAgainInTheSameBoot)
{
    start(Common::ANDROID);
    auto const stream = [&](std::string const& id) { return cache.path() / "config_stream" / id; };
    struct Case {
        fs::path file;
        std::function<std::string(std::string)> damage;
        std::string download;
    } const cases[] = {
        { stream("equip"), [](std::string bytes) { return bytes.substr(0, bytes.size() / 2); }, "config_stream/equip" },
        { stream("emoji"), [](std::string) { return std::string(); }, "config_stream/emoji" },
        { stream("txt_emoji"),
            [](std::string bytes) {
                // Flips one bit in the middle and keeps the length, so the recorded size still
                // matches and the digest has to show the change.
                bytes[bytes.size() / 3] ^= 0x20;
                return bytes;
            },
            "config_stream/txt_emoji" },
        { stream("equip"), [](std::string) { return std::string("{\"id\": 1}"); }, "config_stream/equip" },
        { cache.path() / "emojithumb.vxp", [](std::string bytes) { return bytes.substr(0, 100); },
            "emojithumb_" + current_tag("swf", "emojithumb") + ".vxp" },
    };
    for (auto const& c : cases) {
        // Taken before the damage, to check afterwards that the fetched file is the same again.
        // Each round also repairs the cache for the next one, which is why a single download is
        // expected every time.
        auto whole = read(c.file);
        // The stream is a temporary, closed at the end of this statement, so the damaged bytes are
        // on disk before the app starts.
        std::ofstream(c.file, std::ios::binary | std::ios::trunc) << c.damage(whole);
        EXPECT_EQ(start(Common::ANDROID), Boot::Phase::SignIn) << c.file << ": " << Assets::loading_text;
        EXPECT_EQ(http.downloads(), std::vector<std::string> { c.download });
        EXPECT_EQ(read(c.file), whole) << c.file;
        EXPECT_FALSE(Dialog::is_shown());
    }
    EXPECT_FALSE(Assets::eq_list.empty());
}

// A file whose record matches but that cannot be loaded (it was stored bad) is fetched once more;
// when the fresh copy cannot be loaded either, the boot stops with its message and goes no further.
TEST_F(BootTest, ACachedItemThatFailsToLoadIsFetchedOnceMoreAndAFreshFailureStops)
{
    start(Common::ANDROID);
    for (std::string key : { "config_stream/txt_emoji", "emoji_assets", "mannequin" }) {
        // A stream's key is also its path in the cache; a pack's file adds ".vxp" to the key.
        auto file = cache.path() / (key.starts_with("config_stream/") ? key : key + ".vxp");
        std::ofstream(file, std::ios::binary | std::ios::trunc) << "not what it should be";
        // Records the size and digest of the bad bytes, so the check against the record passes and
        // the fault comes to light when the file is loaded.
        CachedItems::record(store, key, "not what it should be");
        EXPECT_EQ(start(Common::ANDROID), Boot::Phase::SignIn) << key << ": " << Assets::loading_text;
        EXPECT_EQ(http.downloads().size(), 1u) << key;
        // The record must have been renewed along with the file, or the next start would fetch it
        // again.
        EXPECT_TRUE(CachedItems::intact(store, key, read(file))) << key;
    }

    // Now the back end itself serves the bad text, so fetching again cannot help. The item is
    // downloaded once in this start and the boot stops there instead of trying again and again.
    server.files().write("config_stream/txt_emoji", "not JSON");
    EXPECT_EQ(start(Common::ANDROID), Boot::Phase::Failed);
    EXPECT_EQ(http.downloads(), std::vector<std::string> { "config_stream/txt_emoji" });
    EXPECT_EQ(Assets::loading_text, "Please restart Vexamo");
    // Cached now and still bad: dropped, fetched once more, and the boot stops again.
    EXPECT_EQ(start(Common::ANDROID), Boot::Phase::Failed);
    EXPECT_EQ(http.downloads(), std::vector<std::string> { "config_stream/txt_emoji" });
}

// /dev/full under the part file's name stands for a cache folder with no room left.
TEST_F(BootTest, AFullCacheFolderLeavesNoHalfFileAndSaysSo)
{
    fs::create_directories(cache.path() / "config_stream");
    fs::create_symlink("/dev/full", cache.path() / "config_stream" / "emoji.part");
    EXPECT_EQ(start(Common::WINDOWS), Boot::Phase::Failed);
    EXPECT_EQ(Assets::loading_text, "Please restart Vexamo");
    EXPECT_EQ(Dialog::content(), "Not enough storage space.\nPlease free some space and retry.");
    // `symlink_status` looks at the link and not at what it points to. /dev/full always exists, so
    // following the link would say nothing about whether the part file was removed.
    EXPECT_FALSE(fs::exists(fs::symlink_status(cache.path() / "config_stream" / "emoji.part")));
    EXPECT_FALSE(fs::exists(cache.path() / "config_stream" / "emoji"));
    EXPECT_FALSE(version("config_stream/emoji"));

    // The link went with the failed start, so the part file can now be written in the folder
    // itself and the same cache works again.
    EXPECT_EQ(start(Common::WINDOWS), Boot::Phase::SignIn);
}

TEST_F(BootTest, IosAndDesktopLoadTheBuiltInPacksAndStillKeepTheStreamsInStep)
{
    for (auto const& os : { Common::IOS, Common::WINDOWS }) {
        // The records in `store` stay from the round before, but without the files they don't
        // count, so the second platform downloads the four streams too.
        fs::remove_all(cache.path() / "config_stream");
        EXPECT_EQ(start(os), Boot::Phase::SignIn) << os;
        auto downloads = http.downloads();
        std::sort(downloads.begin(), downloads.end());
        EXPECT_EQ(downloads,
            (std::vector<std::string> {
                "config_stream/coin_pack", "config_stream/emoji", "config_stream/equip", "config_stream/txt_emoji" }))
            << os;
        // The packs come with the app on these platforms, so no copy of them may appear in the
        // cache.
        EXPECT_FALSE(fs::exists(cache.path() / "equip.vxp"));
        EXPECT_TRUE(Assets::mannequin_factory) << os;
        EXPECT_TRUE(Assets::static_pictures.contains("ico_facebook")) << os;
    }
}

TEST_F(BootTest, TheManifestFailingTwiceThenAnsweringBootsNormally)
{
    http.manifest_failures = 2;
    EXPECT_EQ(start(Common::ANDROID), Boot::Phase::SignIn);
    // Two failed requests and the one that was answered. They are counted in `urls`, as
    // `downloads` lists the addresses under "/static/".
    EXPECT_EQ(
        std::count_if(http.urls.begin(), http.urls.end(), [](auto const& url) { return url.ends_with("/version"); }),
        3);
    EXPECT_FALSE(Dialog::is_shown());
}

TEST_F(BootTest, TheManifestFailingThreeTimesStopsTheBootWithTheMessage)
{
    // One more than in the test above: the third failure is the last, and the boot gives up with
    // nothing downloaded.
    http.manifest_failures = 3;
    EXPECT_EQ(start(Common::ANDROID), Boot::Phase::Failed);
    EXPECT_EQ(Assets::loading_text, "Please restart Vexamo");
    EXPECT_TRUE(Dialog::is_shown());
    EXPECT_EQ(Dialog::content(), "Internet connection failed.\nPlease retry.");
    EXPECT_TRUE(http.downloads().empty());
}

TEST_F(BootTest, AFailedItemStopsTheBootAndWhatWasStoredStays)
{
    // Matches the address of this one stream, so the manifest and the other items still get
    // through.
    http.fail_containing = "config_stream/txt_emoji";
    EXPECT_EQ(start(Common::ANDROID), Boot::Phase::Failed);
    EXPECT_EQ(Assets::loading_text, "Please restart Vexamo");
    EXPECT_EQ(Dialog::content(), "Internet connection failed.\nPlease retry.");
    EXPECT_FALSE(version("config_stream/txt_emoji"));
    // Nothing is stored without its record, and what was recorded is whole.
    for (auto const& entry : fs::directory_iterator(cache.path())) {
        if (entry.is_regular_file()) {
            auto pack = entry.path().stem().string();
            EXPECT_EQ(version(pack), current_tag("swf", pack));
        }
    }

    http.fail_containing.clear();
    EXPECT_EQ(start(Common::ANDROID), Boot::Phase::SignIn);
    auto downloads = http.downloads();
    EXPECT_NE(std::find(downloads.begin(), downloads.end(), "config_stream/txt_emoji"), downloads.end());
    // A full install takes 13 downloads, so fewer than 12 shows that at least two items from the
    // stopped start were kept and not fetched again.
    EXPECT_LT(downloads.size(), 12u);
}

TEST_F(BootTest, AnIdThatLeavesTheCacheIsAFailedItem)
{
    for (std::string id : { "../escape", "a/b", ".." }) {
        // The bad id comes last, after three ordinary streams, and the list of packs is empty. As
        // no download at all is expected below, the ids have to be checked before the first one is
        // sent.
        http.manifest_body = nlohmann::json {
            { "status", true },
            { "data",
                { { "swf", nlohmann::json::array() },
                    { "stream",
                        { { { "id", "equip" }, { "version", "1" } }, { { "id", "emoji" }, { "version", "1" } },
                            { { "id", "txt_emoji" }, { "version", "1" } }, { { "id", id }, { "version", 2 } } } } } }
        }.dump();
        EXPECT_EQ(start(Common::IOS), Boot::Phase::Failed) << id;
        EXPECT_TRUE(http.downloads().empty()) << id;
        EXPECT_EQ(Assets::loading_text, "Please restart Vexamo");
    }
    // Where "../escape" would have ended up: next to the cache folder.
    EXPECT_FALSE(fs::exists(cache.path().parent_path() / "escape"));
}

TEST_F(BootTest, ACancelledSignInShowsTheButtonAgainAndASignInHandsOver)
{
    start(Common::WINDOWS);
    // The browser double now turns the sign-in down. The boot stays in its sign-in phase, so the
    // same button can be used again below without a new start.
    browser.allow = false;
    tap_sign_in();
    EXPECT_FALSE(handed_over);
    EXPECT_TRUE(on_stage("login_facebook"));
    EXPECT_FALSE(on_stage("loading_bar"));
    EXPECT_EQ(Assets::loading_text, "");

    browser.allow = true;
    tap_sign_in();
    // `tap_sign_in` returns as soon as the phase moves on, while the player is still being loaded,
    // so the hand-over has to be waited for separately.
    EXPECT_TRUE(run_until(
        loop, [&] { return handed_over; }, std::chrono::seconds(60)))
        << Assets::loading_text;
    EXPECT_EQ(boot->phase(), Boot::Phase::Done);
    EXPECT_TRUE(GameState::me);
    EXPECT_FALSE(on_stage("boot"));
    EXPECT_FALSE(on_stage("login_facebook"));
    // The button is dropped from the global state too, not just from the stage, since `waiting`
    // and the tests go by that pointer.
    EXPECT_FALSE(Assets::btn_login_facebook);
    EXPECT_EQ(boot->fetch_queue(), nullptr);
    EXPECT_NE(Debug::load_result.find("Initialize: "), std::string::npos);

    // The next start finds the session and the player and hands over without a button.
    EXPECT_EQ(start(Common::WINDOWS), Boot::Phase::Done);
    EXPECT_TRUE(handed_over);
}

}

TEST_F(BootTest, WithoutABrowserTheSignInOffersItsAddressToOpenByHandUntilCancelled)
{
    start(Common::WINDOWS);
    vx::TouchDriver touches(stage);
    auto offer_shown = [&] {
        return run_until(
            loop, [&] { return DialogBrowser::is_shown(); }, std::chrono::seconds(30));
    };
    // With no browser to open, the sign-in does not fail but shows its address in a dialog.
    browser.missing = true;
    Assets::btn_login_facebook->triggered.emit();
    ASSERT_TRUE(offer_shown());
    // The double also lists addresses it could not open, so the last of them is the one on offer,
    // and the retry below makes the count 2.
    EXPECT_EQ(DialogBrowser::address(), browser.opened().back());
    // Searching back from position 0 can match nowhere but at the start, so this checks what the
    // address begins with.
    EXPECT_EQ(DialogBrowser::address().rfind(server.base_url() + "social/oauth/authorize?", 0), 0u);

    // Retry with still no browser keeps the offer; Cancel gives the sign-in up and leaves the button.
    touches.tap("dialog_browser/retry");
    loop.run_pending();
    EXPECT_TRUE(DialogBrowser::is_shown());
    EXPECT_EQ(browser.opened().size(), 2u);
    touches.tap("dialog_browser/cancel");
    // Starting the capture after the tap is early enough because the message is written while the
    // loop runs, not within the tap.
    vx::LogCapture log;
    ASSERT_TRUE(run_until(loop, [&] { return log.contains("sign-in not completed"); }));
    EXPECT_FALSE(DialogBrowser::is_shown());
    EXPECT_FALSE(handed_over);
    EXPECT_TRUE(on_stage("login_facebook"));
    EXPECT_FALSE(Dialog::is_shown()) << "nothing else to read";

    // Again, and the user opens the address in a browser by hand: the app signs in.
    Assets::btn_login_facebook->triggered.emit();
    ASSERT_TRUE(offer_shown());
    // Set before the address is opened, as the same double plays the browser that the user opens
    // by hand. The app is not told directly; it learns of the sign-in while the loop runs.
    browser.missing = false;
    ASSERT_TRUE(browser.open(DialogBrowser::address())) << browser.trouble();
    EXPECT_TRUE(run_until(
        loop, [&] { return handed_over; }, std::chrono::seconds(60)))
        << Assets::loading_text;
    EXPECT_FALSE(DialogBrowser::is_shown()) << "the offer goes with the answer";
}
