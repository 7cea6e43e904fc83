#pragma once

#include "server/ContentFolder.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace vx {

// What the game rules need of the content streams "equip", "emoji" and "coin_pack": prices, sale
// flags, types and the coins each store product gives. Read again whenever a stream's tag
// changes; records with "active" "0" are left out.
class Catalogue {
public:
    struct Equip {
        std::int64_t id { 0 };
        std::string type;
        std::int64_t gender { 0 }; // 0 male, 1 female, 3 both
        std::int64_t minlvl { 0 };
        std::int64_t price { 0 };
        bool on_sale { true };
    };
    struct Emoji {
        std::int64_t id { 0 };
        std::int64_t price { 0 };
    };
    // A pack of coins the phone's store sells under its product id.
    struct CoinPack {
        std::string product_id;
        std::int64_t zeny { 0 };
    };
    struct Tables {
        std::string equip_tag;
        std::string emoji_tag;
        std::string coin_pack_tag;
        std::map<std::int64_t, Equip> equip;
        std::map<std::int64_t, Emoji> emoji;
        std::map<std::string, CoinPack, std::less<>> coin_packs;

        Equip const* find_equip(std::int64_t id) const;
        Emoji const* find_emoji(std::int64_t id) const;
        CoinPack const* find_coin_pack(std::string_view product_id) const;
    };

    explicit Catalogue(ContentFolder const& content)
        : m_content(content)
    {
    }

    // The tables as the streams now stand; one snapshot serves a whole call.
    std::shared_ptr<Tables const> tables() const;

private:
    ContentFolder const& m_content;
    mutable std::mutex m_mutex;
    mutable std::shared_ptr<Tables const> m_tables;
};

}
