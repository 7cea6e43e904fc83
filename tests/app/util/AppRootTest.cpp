/*
 * Decides at start-up which platform the program runs on and which language it shows. The platform
 * is read from a system description; the language comes from the store if one was saved, else from
 * the device, and the choice is saved for later starts. Both results live in globals, so the
 * fixture resets the state before and after each test.
 */
#include "app/AppRoot.h"
#include "app/AppState.h"
#include "app/util/GameConfig/Common.h"
#include "app/util/Locale.h"
#include "app/util/Services.h"
#include "platform/store/KeyValueStore.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

struct AppRootTest : ::testing::Test {
    AppRootTest() { clean(); }
    ~AppRootTest() override { clean(); }

    static void clean() { AppState::reset(); }
};

}

TEST_F(AppRootTest, PlatformFollowsTheSystemDescriptionLinuxFirst)
{
    struct Row {
        char const* description;
        std::string const& os;
    };
    // "Linux" is looked for first, so the row naming both systems gives Android. Matching respects
    // case, and whatever matches neither name falls to iOS, even an empty description.
    std::vector<Row> const rows {
        { "Linux; Android simulator", Common::ANDROID },
        { "Windows simulator", Common::WINDOWS },
        { "iPhone OS simulator", Common::IOS },
        { "Windows 10 with Linux subsystem", Common::ANDROID },
        { "Mac OS 14.1", Common::IOS },
        { "linux windows", Common::IOS },
        { "", Common::IOS },
    };
    for (auto const& row : rows) {
        AppRoot::set_platform(row.description);
        EXPECT_EQ(Common::os, row.os) << row.description;
    }
}

TEST_F(AppRootTest, SavedLanguageWinsElseTheDeviceLanguageDecides)
{
    struct Row {
        std::optional<std::string> saved;
        char const* device;
        char const* chosen;
    };
    // Device codes must match exactly: "zh" and "JA" give English. An empty saved language counts
    // as none, so the device decides.
    std::vector<Row> const rows {
        { std::nullopt, "ja", "jp" },
        { std::nullopt, "zh-CN", "cn" },
        { std::nullopt, "zh-TW", "tw" },
        { std::nullopt, "en", "en" },
        { std::nullopt, "de", "en" },
        { std::nullopt, "zh", "en" },
        { std::nullopt, "JA", "en" },
        { "", "ja", "jp" },
        { "th", "ja", "th" },
        { "cn", "en", "cn" },
    };
    for (auto const& row : rows) {
        vx::KeyValueStore store(":memory:");
        Services::set_store(store);
        if (row.saved)
            store.set("data", "language", *row.saved);
        bool refreshed = false;
        // Listens as a screen would, to prove that choosing the language at start-up triggers no
        // refresh.
        auto menu = Locale::subscribe([&] { refreshed = true; }, Locale::Rank::Menu);

        AppRoot::choose_language(row.device);
        EXPECT_EQ(Locale::current_language, row.chosen) << row.device;
        EXPECT_EQ(store.get("data", "language"), row.chosen) << row.device;
        EXPECT_FALSE(refreshed);
        clean();
    }
}

TEST_F(AppRootTest, TheFirstStartsChoiceStaysForLaterStarts)
{
    vx::KeyValueStore store(":memory:");
    Services::set_store(store);
    AppRoot::choose_language("de");
    // Forgets the language in memory but not in the store, so the second call must find the saved
    // "en" and ignore "ja".
    Locale::reset();
    AppRoot::choose_language("ja");
    EXPECT_EQ(Locale::current_language, "en");
}
