#pragma once

#include "platform/format/FormatValue.h"
#include "platform/format/Formatter.h"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <functional>
#include <map>
#include <string>
#include <string_view>

// The interface language, the translation tables keyed by the English text, and the
// printf-style formatter. Callers translate first, then format:
// Locale::s(Locale::t("Internet connection failed.%sPlease retry."), "\n").
class Locale {
public:
    using Table = std::map<std::string, std::string, std::less<>>;

    // Screens whose texts follow the language; they refresh in this order on a change,
    // whatever the order in which they subscribed.
    enum class Screen { Menu, EmojiFrame, Dialog, DialogLanguage };

    static std::string current_language;
    // Language code ("cn", "tw", "jp", "th") to its table; English has none.
    static std::map<std::string, Table, std::less<>> dictionary;

    // Empty tables for every translated language, holding the built-in boot messages.
    static void initialize();
    // The "txt_emoji" stream: an array of records (or an object whose values are records)
    // with the columns "en_US", "zh_CN", "zh_TW", "jp_JP", "th_TH". A later record wins; one
    // that is not an object is logged and skipped. Neither array nor object: invalid_argument.
    static void loaded(nlohmann::json const& records);
    static std::string t(std::string_view str);
    // Stores the code under "language" in area "data" every time; refreshes only if `update`.
    static void change(std::string_view target_language, bool update = true);
    static void subscribe(Screen screen, std::function<void()> update_text);

    template<typename... Values> static std::string s(std::string_view format, Values const&... values)
    {
        std::array<vx::FormatValue, sizeof...(Values)> const list { vx::FormatValue(values)... };
        return vx::Formatter::format(format, list);
    }

    static void reset();

private:
    static std::array<std::function<void()>, 4> s_subscribers;
};
