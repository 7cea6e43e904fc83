/*
 * Checks the translation tables, the stored language code and the refresh of subscribed screens. A
 * test fills the dictionary with initialize(), may lay records over it with loaded(), then reads
 * texts back for a chosen language. The later tests call change() and watch both the key-value
 * store and the order in which callbacks run. All of this state is static and shared, so the
 * fixture resets it around each test and supplies a fresh store.
 */
#include "app/util/Locale.h"
#include "app/AppState.h"
#include "app/util/Services.h"
#include "platform/core/LogCapture.h"
#include "platform/store/KeyValueStore.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <stdexcept>
#include <vector>

namespace {

struct LocaleTest : ::testing::Test {
    vx::KeyValueStore store { ":memory:" };

    LocaleTest()
    {
        // The tests that expect no tables, or a throw before initialize(), depend on this reset,
        // since the dictionary is static and would keep what an earlier test put in it.
        AppState::reset();
        Services::set_store(store);
    }
    // A destructor's body runs before the members go, so the reset happens while the store handed
    // to Services still exists.
    ~LocaleTest() override { AppState::reset(); }

    std::string translated(std::string const& language, std::string_view key)
    {
        // Set directly instead of through change(), so a lookup neither writes the store nor
        // refreshes subscribers.
        Locale::current_language = language;
        return Locale::t(key);
    }

    static nlohmann::json record(char const* en, char const* cn, char const* tw, char const* jp, char const* th)
    {
        // A braced list whose items are all pairs starting with a string becomes a JSON object,
        // not an array.
        return { { "en_US", en }, { "zh_CN", cn }, { "zh_TW", tw }, { "jp_JP", jp }, { "th_TH", th } };
    }
};

}

TEST_F(LocaleTest, InitializeHoldsTheBootMessagesOfEveryLanguage)
{
    struct Row {
        char const* en;
        char const* cn;
        char const* tw;
        char const* jp;
    };
    std::vector<Row> const rows {
        { "Checking version...", "寻找最新版本...", "尋找最新版本...", "バージョンを確かめます。" },
        { "Downloading updates...", "下载更新中...", "下載更新中...", "データを更新中。。。" },
        { "Loading assets...", "载入物件资料...", "載入物件資料...", "データを読み込み中。。。" },
        { "Loading character data...", "载入人物资料...", "載入人物資料...", "アバタデータを読み込み中。。。" },
        { "Please restart Vexamo", "请重新启动Vexamo...", "請重新啟動Vexamo...",
            "問題が発生しました。再度起動してください。" },
        { "Internet connection failed.%sPlease retry.", "网路不稳定,通讯中断.%s请到通讯良好地点再试.",
            "網路不穩定,通訊中斷.%s請到通訊良好地點再試.",
            "インターネット接続に失敗しました。%s 再試行してください。" },
        { "Still trying... Please Standby.", "仍在尝试连接……请稍候。", "仍在嘗試連線……請稍候。",
            "接続を再試行しています…しばらくお待ちください。" },
        { "Not enough storage space.%sPlease free some space and retry.", "存储空间不足。%s请释放一些空间后重试。",
            "儲存空間不足。%s請釋放一些空間後再試。",
            "ストレージの空き容量が足りません。%s空き容量を増やしてからもう一度お試しください。" },
    };
    Locale::initialize();
    for (auto const& row : rows) {
        EXPECT_EQ(translated("cn", row.en), row.cn);
        EXPECT_EQ(translated("tw", row.en), row.tw);
        EXPECT_EQ(translated("jp", row.en), row.jp);
        EXPECT_EQ(Locale::dictionary["th"].at(row.en), row.en);
    }
    // The rows above were found in the tables, so equal sizes also rule out extra keys.
    for (auto const& [language, table] : Locale::dictionary)
        EXPECT_EQ(table.size(), rows.size()) << language;
    EXPECT_EQ(Locale::dictionary.size(), 4u);
    EXPECT_FALSE(Locale::dictionary.contains("en"));
}

TEST_F(LocaleTest, TranslationFallsBackToTheEnglishKey)
{
    EXPECT_EQ(translated("jp", "Loading assets..."), "Loading assets...") << "no tables yet";

    Locale::initialize();
    Locale::loaded(nlohmann::json::array({ record("Ok", "好", "好", "", "ตกลง") }));
    struct Row {
        char const* language;
        char const* key;
        char const* expected;
    };
    // The English key comes back in three cases: an empty column ("jp" for "Ok"), an unknown key,
    // and a language with no table ("de").
    std::vector<Row> const rows {
        { "en", "Checking version...", "Checking version..." },
        { "en", "", "" },
        { "jp", "Checking version...", "バージョンを確かめます。" },
        { "jp", "", "" },
        { "jp", "Ok", "Ok" },
        { "jp", "Never translated", "Never translated" },
        { "cn", "Ok", "好" },
        { "th", "Ok", "ตกลง" },
        { "de", "Ok", "Ok" },
    };
    for (auto const& row : rows)
        EXPECT_EQ(translated(row.language, row.key), row.expected) << row.language << " " << row.key;
}

TEST_F(LocaleTest, LoadedFillsEveryColumnAndLaterRecordsWin)
{
    Locale::initialize();
    Locale::loaded(nlohmann::json::array({
        record("Checking version...", "c1", "t1", "版を確認", "ตรวจสอบ"),
        record("Coins", "金币", "金幣", "コイン", ""),
        record("Coins", "金币2", "金幣2", "コイン2", "เหรียญ"),
        { { "en_US", "Half" }, { "jp_JP", "半分" } },
    }));
    EXPECT_EQ(translated("jp", "Checking version..."), "版を確認");
    EXPECT_EQ(translated("th", "Checking version..."), "ตรวจสอบ");
    EXPECT_EQ(translated("cn", "Coins"), "金币2");
    EXPECT_EQ(translated("tw", "Coins"), "金幣2");
    EXPECT_EQ(translated("th", "Coins"), "เหรียญ");
    EXPECT_EQ(translated("jp", "Half"), "半分");
    EXPECT_EQ(translated("cn", "Half"), "Half");
    // The record has no zh_CN column, so an empty string is stored for it, and the lookup above
    // turns that into the key.
    EXPECT_EQ(Locale::dictionary["cn"].at("Half"), "");

    // An object whose values are records reads the same way.
    Locale::loaded({ { "a", record("Share", "分享", "分享", "シェア", "แชร์") } });
    EXPECT_EQ(translated("jp", "Share"), "シェア");
}

TEST_F(LocaleTest, LoadedSkipsABadRecordAndRefusesAMalformedStream)
{
    EXPECT_THROW(Locale::loaded(nlohmann::json::array()), std::logic_error) << "before initialize";

    Locale::initialize();
    vx::LogCapture log;
    // Records are numbered from zero, so the 42 in second place is reported as record 1.
    Locale::loaded(nlohmann::json::array({ record("Coins", "金币", "金幣", "コイン", ""), 42 }));
    EXPECT_EQ(translated("jp", "Coins"), "コイン") << "the good record is kept";
    EXPECT_TRUE(log.contains("txt_emoji: record 1 is a number, not an object; skipped"));

    // A copy, so the comparison shows that the refused input left no partial change behind.
    auto before = Locale::dictionary;
    EXPECT_THROW(Locale::loaded("text"), std::invalid_argument);
    EXPECT_EQ(Locale::dictionary, before);
}

TEST_F(LocaleTest, ChangeStoresTheCodeEveryTimeAndRefreshesInScreenOrder)
{
    std::vector<std::string> refreshed;
    // The name is captured by value because the parameter is gone by the time the callback runs.
    auto note = [&](char const* name) { return [&refreshed, name] { refreshed.emplace_back(name); }; };
    using Rank = Locale::Rank;
    // The handles must be kept: a subscription ends with its handle. They are made out of rank
    // order on purpose, and the two of rank Later must keep their order of subscribing.
    std::vector<Locale::Subscription> held;
    held.push_back(Locale::subscribe(note("later 1")));
    held.push_back(Locale::subscribe(note("DialogLanguage"), Rank::DialogLanguage));
    held.push_back(Locale::subscribe(note("EmojiFrame"), Rank::EmojiFrame));
    held.push_back(Locale::subscribe(note("later 2"), Rank::Later));
    held.push_back(Locale::subscribe(note("Dialog"), Rank::Dialog));
    held.push_back(Locale::subscribe(note("Menu"), Rank::Menu));

    Locale::change("jp", false);
    EXPECT_EQ(Locale::current_language, "jp");
    EXPECT_EQ(store.get("data", "language"), "jp");
    EXPECT_TRUE(refreshed.empty());

    // The current language is already "jp", so only a change() that writes even for the same code
    // can put this value right.
    store.set("data", "language", "changed behind our back");
    Locale::change("jp");
    EXPECT_EQ(store.get("data", "language"), "jp");
    EXPECT_EQ(refreshed,
        (std::vector<std::string> { "Menu", "EmojiFrame", "Dialog", "DialogLanguage", "later 1", "later 2" }));
}

TEST_F(LocaleTest, ADroppedOrResetSubscriptionIsNotCalled)
{
    std::vector<std::string> refreshed;
    auto note = [&](char const* name) { return [&refreshed, name] { refreshed.emplace_back(name); }; };
    auto menu = Locale::subscribe(note("Menu"), Locale::Rank::Menu);
    auto dialog = Locale::subscribe(note("Dialog"), Locale::Rank::Dialog);
    {
        auto gone = Locale::subscribe(note("gone"));
    }
    // A refresh that drops a screen later in the round: that screen is not called either.
    auto frame = Locale::subscribe(
        [&] {
            refreshed.emplace_back("EmojiFrame");
            dialog.drop();
        },
        Locale::Rank::EmojiFrame);

    Locale::change("cn");
    EXPECT_EQ(refreshed, (std::vector<std::string> { "Menu", "EmojiFrame" }));

    refreshed.clear();
    // The handles for Menu and EmojiFrame are still held here, so the silence comes from the reset
    // and not from a dropped handle.
    Locale::reset();
    Locale::change("tw");
    EXPECT_TRUE(refreshed.empty()) << "reset forgets every subscription";
}

TEST_F(LocaleTest, ChangeTakesAnyCodeAndTheScreensReadTheNewLanguage)
{
    Locale::initialize();
    Locale::loaded(nlohmann::json::array({ record("Ok", "好", "好", "OK", "ตกลง"), record("Back", "", "", "", "") }));
    // Declared before the subscription, so it is destroyed after the callback that writes to it.
    std::string label;
    auto dialog = Locale::subscribe([&] { label = Locale::t("Ok"); }, Locale::Rank::Dialog);

    Locale::change("th");
    EXPECT_EQ(label, "ตกลง");
    EXPECT_EQ(Locale::t("Back"), "Back");

    Locale::change("xx");
    EXPECT_EQ(store.get("data", "language"), "xx");
    EXPECT_EQ(label, "Ok");
}

TEST(LocaleFormat, AnyMixOfValues)
{
    // A null pointer prints as "null", while a directive with no value left prints as "undefined".
    EXPECT_EQ(
        Locale::s("%s|%s|%s|%s|%s", std::string("a"), std::string_view("b"), 3u, nullptr, 2.5f), "a|b|3|null|2.5");
    EXPECT_EQ(Locale::s("no values %s"), "no values undefined");
}
