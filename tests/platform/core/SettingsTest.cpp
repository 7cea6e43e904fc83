/*
 * Checks how settings are built and refused: from defaults, from JSON text, by replacing a single
 * key, and from a file named on the command line. Values from JSON and from a replaced key must
 * pass checks, and a bad one throws SettingsError instead of being ignored or corrected. The error
 * text carries the source name and the key, so that a user can find the mistake. The tests compare
 * those texts, which makes the wording part of what is kept here.
 */
#include "platform/core/Settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <unistd.h>

using vx::Settings;
using vx::SettingsError;

namespace {

// Gives the refusal's text. An accepted input yields "no error", which matches none of the
// expected messages, so the failing case prints its JSON instead of ending the test with an
// exception.
std::string error_of(std::string_view json)
{
    try {
        Settings::from_json(json, "test.json");
    } catch (SettingsError const& e) {
        return e.what();
    }
    return "no error";
}

}

TEST(SettingsTest, DefaultsPointAtTheLocalBackEnd)
{
    Settings settings;
    EXPECT_EQ(settings.server_url(), "http://127.0.0.1:8080/game/");
    EXPECT_EQ(settings.server_static_url(), "http://127.0.0.1:8080/static/");
    EXPECT_EQ(settings.pack_extension(), ".vxp");
    EXPECT_TRUE(settings.social_auth_url().starts_with("http://127.0.0.1:8080/social/"));
    EXPECT_TRUE(settings.social_graph_url().starts_with("http://127.0.0.1:8080/social/"));
    EXPECT_EQ(settings.device(), "desktop");
    EXPECT_EQ(settings.screen_width(), 720);
    EXPECT_EQ(settings.screen_height(), 1280);
    EXPECT_EQ(settings.ca_bundle(), "");
    EXPECT_EQ(settings.cache_dir(), "");
    EXPECT_TRUE(settings.personal_thumbnails());
    // The defaults must pass their own checks.
    EXPECT_NO_THROW(Settings::from_json(Settings().values().dump()));
}

TEST(SettingsTest, AFileSetsOnlyTheKeysItNames)
{
    // Keys left out keep their defaults: the width becomes 360 while the height stays 1280, and
    // the static address does not follow the changed server address.
    auto settings = Settings::from_json(R"({
        "server_url": "https://game.example.com/v1/",
        "device": "ios",
        "screen_width": 360,
        "cache_dir": "/tmp/vx-cache",
        "personal_thumbnails": false
    })");
    EXPECT_FALSE(settings.personal_thumbnails());
    EXPECT_EQ(settings.server_url(), "https://game.example.com/v1/");
    EXPECT_EQ(settings.device(), "ios");
    EXPECT_EQ(settings.screen_width(), 360);
    EXPECT_EQ(settings.screen_height(), 1280);
    EXPECT_EQ(settings.cache_dir(), "/tmp/vx-cache");
    EXPECT_EQ(settings.server_static_url(), "http://127.0.0.1:8080/static/");
    // The limit itself is accepted: 8192 passes here, and 8193 is among the refusals below.
    EXPECT_EQ(Settings::from_json(R"({"screen_height": 8192})").screen_height(), Settings::MAX_SCREEN_SIDE);
    // Only the file's own keys count twice: equal names inside a value are that value's business.
    EXPECT_THROW(Settings::from_json(R"({"device": {"a": 1, "a": 2}})"), vx::SettingsError);
}

TEST(SettingsTest, AcceptedAddresses)
{
    // Plain HTTP is accepted for loopback, which covers the whole 127.x.x.x range, localhost and
    // [::1]; another host needs https. The scheme may be written in capitals.
    char const* const accepted[] = {
        "http://127.0.0.1:41234/game/",
        "http://127.9.8.7/game/",
        "http://localhost:8080/",
        "http://[::1]:8080/game/",
        "https://game.example.com/",
        "HTTPS://Game.Example.com/x/",
    };
    // The address comes back exactly as given, capitals included: the check does not rewrite it.
    for (auto url : accepted)
        EXPECT_EQ(Settings().with("server_url", url).server_url(), url);
}

TEST(SettingsTest, RefusalsNameTheKeyAndTheSource)
{
    // The message is a fragment to look for, not the full text. Some rows include the "test.json:
    // " prefix to pin the source name too.
    struct Case {
        char const* json;
        char const* message;
    } const cases[] = {
        { R"({"server_port": 8080})", "test.json: unknown key \"server_port\"" },
        { R"({"SERVER_URL": "https://a.example/"})", "unknown key \"SERVER_URL\"" },
        { R"({"server_url": "http://game.example.com/"})", "\"server_url\": plain HTTP is only allowed to loopback" },
        { R"({"server_static_url": "http://10.0.0.1/static/"})", "\"server_static_url\": plain HTTP" },
        { R"({"social_auth_url": "http://128.0.0.1/"})", "\"social_auth_url\": plain HTTP" },
        { R"({"social_graph_url": "ftp://127.0.0.1/"})", "\"social_graph_url\": unsupported scheme" },
        { R"({"server_url": "https://game.example.com/v1"})", "\"server_url\": must end in \"/\"" },
        { R"({"server_url": "not a url/"})", "\"server_url\": not an http(s) address" },
        { R"({"server_url": 8080})", "\"server_url\": must be a text" },
        { R"({"pack_extension": "vxp"})", "\"pack_extension\": must be a dot" },
        { R"({"pack_extension": "./../x"})", "\"pack_extension\": must be a dot" },
        { R"({"device": "windows"})", "\"device\": must be \"desktop\", \"android\" or \"ios\"" },
        { R"({"screen_width": 0})", "\"screen_width\": must be a whole number from 1 to 8192" },
        { R"({"screen_height": 8193})", "\"screen_height\": must be a whole number" },
        { R"({"screen_width": 16384})", "test.json: \"screen_width\": must be a whole number from 1 to 8192" },
        { R"({"device": "ios", "screen_width": 720, "device": "android"})", "test.json: \"device\": is given twice" },
        { R"({"personal_thumbnails": "no"})", "\"personal_thumbnails\": must be true or false" },
        { R"({"screen_height": 720.5})", "\"screen_height\": must be a whole number" },
        { R"({"screen_width": "720"})", "\"screen_width\": must be a whole number" },
        { R"({"cache_dir": "relative/cache"})", "\"cache_dir\": must be an absolute path or empty" },
        { R"({"advert_unit_id": "a\nb"})", "\"advert_unit_id\": must not hold control characters" },
        { R"({"app_store_id": null})", "\"app_store_id\": must be a text" },
        { R"(["server_url"])", "test.json: must be a JSON object" },
        { R"({"server_url": )", "test.json: not valid JSON (at byte 16)" },
    };
    for (auto const& c : cases) {
        auto message = error_of(c.json);
        EXPECT_NE(message.find(c.message), std::string::npos) << c.json << " gave: " << message;
    }
}

TEST(SettingsTest, WithReplacesOneKeyAndLeavesTheOriginal)
{
    Settings original;
    // Each call returns a new Settings, so calls can be chained and the second keeps what the
    // first changed.
    auto changed = original.with("server_url", "http://127.0.0.1:39001/game/").with("screen_height", 800);
    EXPECT_EQ(changed.server_url(), "http://127.0.0.1:39001/game/");
    EXPECT_EQ(changed.screen_height(), 800);
    EXPECT_EQ(original.server_url(), "http://127.0.0.1:8080/game/");
    // A replaced value passes through the same rules as one from a file: plain HTTP to a remote
    // host and an unknown key both throw.
    EXPECT_THROW(original.with("server_url", "http://example.com/game/"), SettingsError);
    EXPECT_THROW(original.with("no_such_key", 1), SettingsError);
}

TEST(SettingsTest, UserFileFollowsTheXdgRules)
{
    // The first argument is the XDG configuration directory, the second the home directory. The
    // first wins when it is an absolute path.
    EXPECT_EQ(Settings::user_file("/cfg", "/home/u"), std::filesystem::path("/cfg/vexamo/settings.json"));
    EXPECT_EQ(Settings::user_file(nullptr, "/home/u"), std::filesystem::path("/home/u/.config/vexamo/settings.json"));
    // A relative or empty configuration directory counts as unset, so the path falls back to
    // .config under the home directory. With neither directory there is no user file at all.
    EXPECT_EQ(
        Settings::user_file("relative", "/home/u"), std::filesystem::path("/home/u/.config/vexamo/settings.json"));
    EXPECT_EQ(Settings::user_file("", "/home/u"), std::filesystem::path("/home/u/.config/vexamo/settings.json"));
    EXPECT_EQ(Settings::user_file(nullptr, nullptr), std::nullopt);
}

TEST(SettingsTest, LoadReadsTheFileNamedOnTheCommandLine)
{
    // The process id keeps test processes that run at the same time from writing to the same file.
    auto path = std::filesystem::temp_directory_path() / ("vx-settings-" + std::to_string(getpid()) + ".json");
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // load reads it.
    std::ofstream(path) << R"({"device": "android"})";
    // The argument arrays hold pointers into text and joined_text, so both strings must live until
    // the last load.
    auto text = path.string();
    char const* spaced[] = { "vexamo", "--settings", text.c_str() };
    auto joined_text = "--settings=" + text;
    char const* joined[] = { "vexamo", joined_text.c_str() };
    EXPECT_EQ(Settings::load(spaced).device(), "android");
    EXPECT_EQ(Settings::load(joined).device(), "android");

    // Opening the file again empties it first, so the unknown key is the one thing wrong with the
    // new contents.
    std::ofstream(path) << R"({"device": "android", "colour": "red"})";
    try {
        Settings::load(spaced);
        ADD_FAILURE() << "accepted an unknown key";
    } catch (SettingsError const& e) {
        EXPECT_NE(std::string(e.what()).find(text + ": unknown key \"colour\""), std::string::npos) << e.what();
    }
    // A file named on the command line must exist: once it is removed, load throws instead of
    // falling back to the defaults.
    std::filesystem::remove(path);
    EXPECT_THROW(Settings::load(spaced), SettingsError);
    // The option without a path after it is an error too, not a request for the defaults.
    char const* dangling[] = { "vexamo", "--settings" };
    EXPECT_THROW(Settings::load(dangling), SettingsError);
}
