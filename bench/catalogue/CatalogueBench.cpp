// Building the catalogues from their streams at boot, the wardrobe's thumbnails, and the outfit
// rules over a full outfit.

#include "app/util/Assets.h"
#include "app/util/GameConfig/Equip.h"
#include "app/util/GameConfig/PlayerConfig.h"
#include "app/util/GameState.h"

#include "platform/vector/Pack.h"
#include "platform/vector/PackRegistry.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>

using nlohmann::json;

namespace {

// Makes the stream as text, with numbers and flags written as strings. The remainders of i vary
// the records: item 0 is a female hair with hide_hair set and active 0, item 1 a pair of eyebrows
// for both with active 1.
std::string equip_stream(int count)
{
    // Sixteen types taken in turn, so sixteen consecutive ids cover each type once. The full
    // outfit benchmark below depends on that.
    static constexpr char const* types[] = { "hair", "eyebrows", "eyes", "mouth", "top-inner", "top-outer", "bot-inner",
        "bot-outer", "fullsuitereplace", "divingsuit", "shoes", "boots", "hat", "specs", "gloves", "socks" };
    // An explicit array keeps a count of zero as [] where a default json value would be dumped as
    // null.
    json stream = json::array();
    for (int i = 0; i < count; ++i) {
        stream.push_back({
            { "id", std::to_string(10000 + i) },
            { "unique", "equip_" + std::to_string(i) },
            { "name_en_US", "Item " + std::to_string(i) },
            { "name_zh_CN", "物品" },
            { "name_jp_JP", "アイテム" },
            { "name_th_TH", "ไอเทม" },
            { "sale", i % 10 ? "1" : "0" },
            { "eq_type", types[i % 16] },
            { "cat", std::to_string(i % 8) },
            { "gender", i % 3 ? "both" : "female" },
            { "minlvl", "0" },
            { "emoji_zeny", std::to_string(i % 500) },
            { "emoji_sale_start", "0" },
            { "emoji_sale_end", "0" },
            { "use_filler", "0" },
            { "filler_colour", "ffcc99" },
            { "hide_hair", i % 7 == 0 ? "1" : "0" },
            { "active", i % 50 ? "1" : "0" },
        });
    }
    return stream.dump();
}

// Emoji ids count from 1 while frame and thumbnail names count from 0, so id 1 goes with frame_0.
// The avatar count runs through 0, 1, 2 and the price through 0, 10, 20, 30.
std::string emoji_stream(int count)
{
    json stream = json::array();
    for (int i = 0; i < count; ++i) {
        json record { { "id", std::to_string(i + 1) }, { "frame_name", "frame_" + std::to_string(i) },
            { "thumbnail", "thumb_" + std::to_string(i) }, { "avatar_count", std::to_string(i % 3) },
            { "emoji_zeny", std::to_string(i % 4 * 10) }, { "active", "1" } };
        for (auto const* language : { "en_US", "zh_CN", "jp_JP", "th_TH" }) {
            record[std::string("name_") + language] = "Emoji";
            record[std::string("caption_") + language] = "{0} and {1} say hi to {2}";
        }
        // The place becomes part of the key, as in player_1_1_fixed_brow. The tag positions
        // further down are written for 1, 2 and 3 only, not for 1_1.
        for (auto const* place : { "1", "1_1", "2", "3" }) {
            std::string prefix = std::string("player_") + place;
            record[prefix] = "pose_" + std::to_string(i % 20);
            for (auto const* field :
                { "_fixed_brow", "_fixed_eye", "_fixed_mouth", "_face_fixed_marking", "_equip_set" })
                record[prefix + field] = "0";
        }
        for (auto const* place : { "1", "2", "3" }) {
            record[std::string("player_") + place + "_tag_x"] = "100";
            record[std::string("player_") + place + "_tag_y"] = "200";
        }
        stream.push_back(record);
    }
    return stream.dump();
}

// An item drawing of the usual make: a few filled and stroked paths, a gradient, a group.
constexpr char const* ITEM_SVG = R"svg(<svg xmlns="http://www.w3.org/2000/svg">
  <defs><linearGradient id="shade" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="#f4c9a0"/><stop offset="1" stop-color="#c98c5a"/></linearGradient></defs>
  <g id="front" transform="translate(0 -10)">
    <path d="M-60 -50 C-40 -80 40 -80 60 -50 L70 40 Q0 70 -70 40 Z" fill="url(#shade)" stroke="#3a2410" stroke-width="3"/>
    <path d="M-30 -20 L30 -20 L25 20 L-25 20 Z" fill="#ffffff" opacity="0.6"/>
    <circle cx="0" cy="30" r="8" fill="#d04040"/>
  </g>
  <ellipse id="back" cx="0" cy="50" rx="50" ry="12" fill="#00000040"/>
</svg>)svg";

// A pack with one drawing for every item of equip_stream(count), registered app-wide as the
// boot does before it builds the catalogue.
void register_item_pack(int count)
{
    // Each drawing has a name of its own but points at the same item.svg, so the pack stays at two
    // files whatever the count is. The names match the unique values of equip_stream.
    nlohmann::json index { { "drawings", nlohmann::json::array() } };
    for (int i = 0; i < count; ++i)
        index["drawings"].push_back({ { "name", "equip_" + std::to_string(i) }, { "file", "item.svg" } });
    std::map<std::string, std::string> files { { "pack.json", index.dump() }, { "item.svg", ITEM_SVG } };
    vx::PackRegistry::register_pack(
        vx::Pack::read("equip", [&](std::string const& entry) -> std::optional<std::vector<std::uint8_t>> {
            // The reader asks for entries by name; nullopt says that the pack has no such entry.
            auto found = files.find(entry);
            if (found == files.end())
                return std::nullopt;
            return std::vector<std::uint8_t>(found->second.begin(), found->second.end());
        }));
}

// Parsing the stream text and building every record, as the boot does.
void BM_BuildCatalogues(benchmark::State& state)
{
    // The pack and both stream texts are prepared before the loop, so the timed part is parsing
    // and building alone.
    register_item_pack(2000);
    auto const equip_text = equip_stream(2000);
    auto const emoji_text = emoji_stream(500);
    for (auto _ : state) {
        Assets::build_eq_list(json::parse(equip_text));
        Assets::build_emoji_list(json::parse(emoji_text));
        benchmark::DoNotOptimize(Assets::eq_list.size());
    }
    // The catalogues and the registry are shared by the whole process, so they are emptied before
    // the next benchmark registers its own.
    Assets::reset();
    vx::PackRegistry::reset();
}
BENCHMARK(BM_BuildCatalogues)->Unit(benchmark::kMillisecond);

// The records alone, from streams already parsed.
void BM_BuildRecords(benchmark::State& state)
{
    register_item_pack(2000);
    // Parsed once and const, so each iteration builds from the same input. The gap between this
    // result and BM_BuildCatalogues is the cost of parsing.
    auto const equip = json::parse(equip_stream(2000));
    auto const emoji = json::parse(emoji_stream(500));
    for (auto _ : state) {
        Assets::build_eq_list(equip);
        Assets::build_emoji_list(emoji);
        benchmark::DoNotOptimize(Assets::eq_list.size());
    }
    Assets::reset();
    vx::PackRegistry::reset();
}
BENCHMARK(BM_BuildRecords)->Unit(benchmark::kMillisecond);

// One wardrobe thumbnail at the cell's fitting scale; the argument is the cell's side in pixels.
void BM_Thumbnail(benchmark::State& state)
{
    // One item is enough, since the record below names equip_0. The pack is registered before the
    // Equip that uses its drawing is made.
    register_item_pack(1);
    Equip equip(json { { "unique", "equip_0" } });
    double cell = static_cast<double>(state.range(0));
    // The smaller ratio makes both sides fit into three quarters of the cell. For a cell of 96
    // that is 72 pixels, so a drawing of 144 by 72 gets min(0.5, 1) = 0.5.
    double scale = std::min(0.75 * cell / equip.drawing->width(), 0.75 * cell / equip.drawing->height());
    for (auto _ : state)
        benchmark::DoNotOptimize(equip.bitmapdata(scale));
    vx::PackRegistry::reset();
}
BENCHMARK(BM_Thumbnail)->Arg(96)->Arg(192)->Unit(benchmark::kMicrosecond);

// Each item of the other full outfit tried on, then worn, as a wardrobe tap and a buy run it;
// the outfits take turns so every round replaces a whole outfit.
void BM_UnequipAndEquipFullOutfit(benchmark::State& state)
{
    // Both outfits are taken from this catalogue, so it has to exist before the items are put on.
    Assets::build_eq_list(json::parse(equip_stream(2000)));
    json rows = json::array();
    std::vector<std::int64_t> outfits[2];
    for (int i = 0; i < 16; ++i) {
        // The ids 10001 to 10016 and 10017 to 10032 each span all sixteen types in the same order,
        // so position k of one outfit replaces position k of the other. Starting at 10001 leaves
        // out item 10000, whose active field is 0.
        rows.push_back({ { "player_wardrobe_id", std::to_string(i) }, { "equip_id", 10001 + i }, { "status", 2 } });
        rows.push_back(
            { { "player_wardrobe_id", std::to_string(100 + i) }, { "equip_id", 10017 + i }, { "status", 1 } });
        outfits[0].push_back(10001 + i);
        outfits[1].push_back(10017 + i);
    }
    PlayerConfig player(json { { "player_data", { { "player_id", "1" } } }, { "player_wardrobe", rows } });
    int round = 0;
    for (auto _ : state) {
        // The counter is raised before it is used, so the first round puts on outfits[1], whose
        // rows have status 1, and the next goes back to outfits[0].
        for (auto id : outfits[++round % 2]) {
            player.update_preview_preset("casual");
            player.equip_id(id, "preview");
            // The argument is evaluated before the call, so get_unequip sees the casual preset as
            // it was before this item is worn.
            player.equip_id(id, "casual", player.get_unequip(id, "casual"));
        }
        benchmark::DoNotOptimize(player.presets);
    }
    Assets::reset();
}
BENCHMARK(BM_UnequipAndEquipFullOutfit)->Unit(benchmark::kMicrosecond);

}
