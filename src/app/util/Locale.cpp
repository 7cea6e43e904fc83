/*
 * Looks up interface texts by their English wording and tells the screens when the language
 * changes. Call initialize first: it makes the tables that loaded fills and drops whatever they
 * held. Where a table has no usable entry, t falls back to the English text. A change stores the
 * code, switches the language and then runs the refreshes still subscribed, by rank.
 */
#include "app/util/Locale.h"

#include "app/util/Services.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/store/KeyValueStore.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <stdexcept>

Locale::State Locale::s_state;

namespace {

struct BootMessage {
    char const* en;
    char const* cn;
    char const* tw;
    char const* jp;
};

// Needed before the translations arrive with the content; Thai shows the English text.
constexpr BootMessage BOOT_MESSAGES[] {
    { "Checking version...", "寻找最新版本...", "尋找最新版本...", "バージョンを確かめます。" },
    { "Downloading updates...", "下载更新中...", "下載更新中...", "データを更新中。。。" },
    { "Loading assets...", "载入物件资料...", "載入物件資料...", "データを読み込み中。。。" },
    { "Loading character data...", "载入人物资料...", "載入人物資料...", "アバタデータを読み込み中。。。" },
    { "Please restart Vexamo", "请重新启动Vexamo...", "請重新啟動Vexamo...",
        "問題が発生しました。再度起動してください。" },
    { "Internet connection failed.%sPlease retry.", "网路不稳定,通讯中断.%s请到通讯良好地点再试.",
        "網路不穩定,通訊中斷.%s請到通訊良好地點再試.", "インターネット接続に失敗しました。%s 再試行してください。" },
    { "Still trying... Please Standby.", "仍在尝试连接……请稍候。", "仍在嘗試連線……請稍候。",
        "接続を再試行しています…しばらくお待ちください。" },
    { "Not enough storage space.%sPlease free some space and retry.", "存储空间不足。%s请释放一些空间后重试。",
        "儲存空間不足。%s請釋放一些空間後再試。",
        "ストレージの空き容量が足りません。%s空き容量を増やしてからもう一度お試しください。" },
};

struct Column {
    char const* language;
    char const* key;
};

// Pairs each language code with its column in the records. English needs no pair, since the key is
// already the text.
constexpr Column COLUMNS[] { { "cn", "zh_CN" }, { "tw", "zh_TW" }, { "jp", "jp_JP" }, { "th", "th_TH" } };

}

void Locale::initialize()
{
    dictionary.clear();
    // Indexing alone creates the empty table, and loaded takes a dictionary without tables as a
    // sign that initialize has not run.
    for (auto const& column : COLUMNS)
        dictionary[column.language];
    for (auto const& message : BOOT_MESSAGES) {
        dictionary["cn"][message.en] = message.cn;
        dictionary["tw"][message.en] = message.tw;
        dictionary["jp"][message.en] = message.jp;
        dictionary["th"][message.en] = message.en;
    }
}

void Locale::loaded(nlohmann::json const& records)
{
    if (dictionary.empty())
        throw std::logic_error("Locale::loaded: called before Locale::initialize");
    if (!records.is_array() && !records.is_object())
        throw std::invalid_argument(
            std::string("txt_emoji: expected an array or object of records, got ") + records.type_name());
    // One bad record costs only itself: the other translations still serve the user.
    for (auto const& item : records.items()) {
        // For an array the item's key is its index, for an object its member name; the warning
        // below shows it.
        auto const& record = item.value();
        if (!record.is_object()) {
            vx::Log::warning("txt_emoji: record " + item.key() + " is a " + std::string(record.type_name())
                + ", not an object; skipped");
            continue;
        }
        std::string key = vx::Json::text(record, "en_US");
        // This also overwrites boot messages with the same English text. An empty column replaces
        // the built-in translation, and t then shows English.
        for (auto const& column : COLUMNS)
            dictionary[column.language][key] = vx::Json::text(record, column.key);
    }
}

std::string Locale::t(std::string_view str)
{
    if (current_language == "en")
        return std::string(str);
    auto table = dictionary.find(current_language);
    if (table == dictionary.end())
        return std::string(str);
    // A record with an empty "en_US" may have filled the entry for the empty key, so empty text
    // must not reach the lookup.
    if (str.empty())
        return {};
    auto entry = table->second.find(str);
    if (entry == table->second.end() || entry->second.empty())
        return std::string(str);
    return entry->second;
}

void Locale::change(std::string_view target_language, bool update)
{
    // Stored first: if the store refuses, the language stays as it was.
    Services::store().set("data", "language", target_language);
    // Set before the refreshes run, because t reads it when they fetch their texts.
    current_language = target_language;
    if (!update)
        return;
    // A copy: a refresh may make or drop screens. One made now waits for the next change; one
    // dropped now is not called.
    auto const round = s_state.subscribers;
    // The locked pointer keeps the function alive during its call, even if the refresh drops its
    // own subscription.
    for (auto const& subscriber : round)
        if (auto update_text = subscriber.update_text.lock())
            (*update_text)();
}

Locale::Subscription Locale::subscribe(std::function<void()> update_text, Rank rank)
{
    // Ended subscriptions are cleared out here; until then change passes over them.
    std::erase_if(s_state.subscribers, [](Subscriber const& subscriber) { return subscriber.update_text.expired(); });
    auto owned = std::make_shared<std::function<void()>>(std::move(update_text));
    // Finds the first entry of a higher rank, so equal ranks keep their order: a new Dialog goes
    // after an existing Dialog and before Later. The list must already be sorted by rank.
    auto after = std::upper_bound(s_state.subscribers.begin(), s_state.subscribers.end(), rank,
        [](Rank value, Subscriber const& subscriber) { return value < subscriber.rank; });
    s_state.subscribers.insert(after, Subscriber { rank, owned });
    // The caller gets the only lasting owner; ignoring the result ends the subscription at once.
    return Subscription(std::move(owned));
}

// Empties the subscriber list too, so a Subscription still held no longer brings refreshes, and
// loaded throws until initialize runs again.
void Locale::reset()
{
    s_state = {};
}
