#pragma once

#include "platform/format/FormatValue.h"
#include "platform/format/Formatter.h"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The interface language, the translation tables keyed by the English text, and the
// printf-style formatter. Callers translate first, then format:
// Locale::s(Locale::t("Internet connection failed.%sPlease retry."), "\n").
class Locale {
public:
    using Table = std::map<std::string, std::string, std::less<>>;

    // Where a screen's refresh stands on a change of language. The four first screens refresh
    // in this order whatever the order in which they subscribed; every other screen is Later
    // and refreshes after them, in the order of subscription.
    enum class Rank { Menu, EmojiFrame, Dialog, DialogLanguage, Later };

    // Keeps a screen's refresh subscribed while it is held; dropping or destroying it
    // unsubscribes, so a screen that is gone is never called.
    class Subscription {
    public:
        Subscription() = default;
        explicit Subscription(std::shared_ptr<std::function<void()>> update_text)
            : m_update_text(std::move(update_text))
        {
        }
        void drop() { m_update_text.reset(); }

    private:
        std::shared_ptr<std::function<void()>> m_update_text;
    };

private:
    struct Subscriber {
        Rank rank;
        // Weak: the subscription owns the refresh, so dropping it is all it takes to leave.
        std::weak_ptr<std::function<void()>> update_text;
    };

private:
    // Every class-level member with its starting value; reset() assigns a fresh record.
    struct State {
        std::string current_language { "en" };
        // Language code ("cn", "tw", "jp", "th") to its table; English has none.
        std::map<std::string, Table, std::less<>> dictionary;
        // In refresh order: by rank, then by order of subscription.
        std::vector<Subscriber> subscribers;
    };
    static State s_state;

public:
    static inline std::string& current_language = s_state.current_language;
    static inline std::map<std::string, Table, std::less<>>& dictionary = s_state.dictionary;

    // Empty tables for every translated language, holding the built-in boot messages.
    static void initialize();
    // The "txt_emoji" stream: an array of records (or an object whose values are records)
    // with the columns "en_US", "zh_CN", "zh_TW", "jp_JP", "th_TH". A later record wins; one
    // that is not an object is logged and skipped. Neither array nor object: invalid_argument.
    static void loaded(nlohmann::json const& records);
    static std::string t(std::string_view str);
    // Stores the code under "language" in area "data" every time; refreshes only if `update`.
    static void change(std::string_view target_language, bool update = true);
    // A screen with fixed texts subscribes its refresh and holds the result as long as it lives.
    [[nodiscard]] static Subscription subscribe(std::function<void()> update_text, Rank rank = Rank::Later);

    template<typename... Values> static std::string s(std::string_view format, Values const&... values)
    {
        std::array<vx::FormatValue, sizeof...(Values)> const list { vx::FormatValue(values)... };
        return vx::Formatter::format(format, list);
    }

    static void reset();
};
