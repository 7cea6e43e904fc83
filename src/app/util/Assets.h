#pragma once

#include "app/util/GameConfig/CoinPack.h"
#include "app/util/GameConfig/Emoji.h"
#include "app/util/GameConfig/Equip.h"
#include "app/util/GameConfig/IdMap.h"
#include "app/util/StaticPictures.h"

#include <nlohmann/json.hpp>

#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vx {
class Button;
class PopUpLayer;
class SimpleScrollBar;
class SkeletonClock;
class SkeletonFactory;
class Stage;
}

// The content tables that the boot (Boot) fills and every screen reads afterwards: the
// catalogues, the static textures, the skeleton pack, and what the boot screen shares with the
// sign-in and the server link.
class Assets {
private:
    // Every class-level member with its starting value; reset() assigns a fresh record.
    struct State {
        // The GPU stage the boot screen shows on; set by the boot.
        vx::Stage* stage { nullptr };
        // The layer of pop-ups above everything, made by the boot for the message dialog; later
        // screens put their pop-ups on it too.
        std::shared_ptr<vx::PopUpLayer> pop_ups;
        // The text of the boot screen's status line; the sign-in and the server link write into it.
        std::string loading_text;
        // Made at most once, when the sign-in has to be asked for.
        std::shared_ptr<vx::Button> btn_login_facebook;
        // Picture name to texture: every screen draws its controls from these.
        StaticPictures static_pictures;
        // Equipment id (integer or decimal text) to its record.
        IdMap<Equip> eq_list;
        // Emoji id to its record.
        std::map<std::string, Emoji, std::less<>> emoji_list;
        // The coin packs of the shop, cheapest first; empty when the content sells none.
        std::vector<CoinPack> coin_pack_list;
        // The parsed skeleton pack every avatar's skeleton "avatar" is built from; null until loaded.
        std::shared_ptr<vx::SkeletonFactory> mannequin_factory;
        // Where downloaded content is kept, and the app's own folder (built-in packs under
        // "assets/content/"); set before the boot starts.
        std::filesystem::path cache_folder;
        std::filesystem::path app_folder;
        // The version of every stream and pack the content is made of, as one text: another
        // content version gives another text. Set by the boot from the manifest.
        std::string content_version;
    };
    static State s_state;

public:
    static inline vx::Stage*& stage = s_state.stage;
    static inline std::shared_ptr<vx::PopUpLayer>& pop_ups = s_state.pop_ups;
    static inline std::string& loading_text = s_state.loading_text;
    static inline std::shared_ptr<vx::Button>& btn_login_facebook = s_state.btn_login_facebook;
    static inline StaticPictures& static_pictures = s_state.static_pictures;
    static inline IdMap<Equip>& eq_list = s_state.eq_list;
    static inline std::map<std::string, Emoji, std::less<>>& emoji_list = s_state.emoji_list;
    static inline std::vector<CoinPack>& coin_pack_list = s_state.coin_pack_list;
    static inline std::shared_ptr<vx::SkeletonFactory>& mannequin_factory = s_state.mannequin_factory;
    static inline std::filesystem::path& cache_folder = s_state.cache_folder;
    static inline std::filesystem::path& app_folder = s_state.app_folder;
    static inline std::string& content_version = s_state.content_version;

    // The one clock that moves every avatar skeleton; the root advances it each frame. Not part
    // of the record: the avatars hold on to it, and each takes itself off when it goes.
    static vx::SkeletonClock skeleton_clock;

    static inline std::array<char const*, 8> const built_in_pack_list { "emoji_assets", "emojithumb", "emoticon_emoji",
        "equip", "equip_002", "equip_emoji_face", "konbini_equip", "okinawa_avatar" };
    // The static pictures read on iOS, each as its entry name (picture name + "::png").
    static std::vector<std::string> const static_list;
    // The skeleton pack's id, among the manifest's packs and the built-in ones.
    static inline std::string const MANNEQUIN = "mannequin";

    // The shared vertical scroll bar: the static picture "scrollbar" as its thumb, one
    // hundredth of the stage width wide, inset by that width.
    static std::shared_ptr<vx::SimpleScrollBar> scrollbar_vertical();

    // Fill the tables from the parsed equipment and emoji streams, each a list of records:
    // a record whose "active" is "0" (or the number zero) is left out, one without "active" is
    // kept, and a later record with the same id replaces the earlier. A stream that is not a
    // list throws std::invalid_argument and leaves the table as it was; entries of the list
    // that are not objects are no records and are skipped.
    // The equipment drawings are looked up in the registered packs unless drawings says otherwise.
    static void build_eq_list(nlohmann::json const& stream, DrawingLookup const& drawings = vx::PackRegistry::drawing);
    static void build_emoji_list(nlohmann::json const& stream);
    // The same for the coin pack stream; a pack without a product id or coins is left out.
    static void build_coin_pack_list(nlohmann::json const& stream);

    static void reset();
};
