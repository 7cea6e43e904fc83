#pragma once

#include "app/menu/StaticPictures.h"
#include "app/util/CachedItems.h"
#include "app/util/GameConfig/Emoji.h"
#include "app/util/GameConfig/Equip.h"
#include "app/util/GameConfig/IdMap.h"

#include <nlohmann/json.hpp>

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vx {
class Button;
class FetchQueue;
class Image;
class Label;
class PopUpLayer;
class ProgressBar;
class SimpleScrollBar;
class SkeletonClock;
class SkeletonFactory;
class Stage;
}

// The boot: from the loading picture to the hand-over to the main interface. It brings the
// content cache in step with the game server's manifest, loads the picture packs and streams,
// builds the catalogues, the translations, the skeleton pack and the static texture table, then
// gates on the social sign-in and fetches the user's player. It also owns the content tables
// that every screen reads afterwards.
class Assets {
public:
    using Callback = std::function<void()>;

    // The GPU stage the boot screen shows on; set by the boot.
    static vx::Stage* stage;
    // The layer of pop-ups above everything, made by the boot for the message dialog; later
    // screens put their pop-ups on it too.
    static std::shared_ptr<vx::PopUpLayer> pop_ups;
    // The text of the boot screen's status line; the sign-in and the server link write into it.
    static std::string loading_text;
    // Made at most once, when the sign-in has to be asked for.
    static std::shared_ptr<vx::Button> btn_login_facebook;
    // Picture name to texture: every screen draws its controls from these.
    static StaticPictures static_pictures;
    // Equipment id (integer or decimal text) to its record.
    static IdMap<Equip> eq_list;
    // Emoji id to its record.
    static std::map<std::string, Emoji, std::less<>> emoji_list;
    // The parsed skeleton pack every avatar's skeleton "avatar" is built from; null until loaded.
    static std::shared_ptr<vx::SkeletonFactory> mannequin_factory;
    // The one clock that moves every avatar skeleton; the root advances it each frame.
    static vx::SkeletonClock skeleton_clock;
    // Where downloaded content is kept, and the app's own folder (built-in packs under
    // "assets/content/"); set before the boot starts.
    static std::filesystem::path cache_folder;
    static std::filesystem::path app_folder;

    static inline std::array<char const*, 8> const built_in_pack_list { "emoji_assets", "emojithumb", "emoticon_emoji",
        "equip", "equip_002", "equip_emoji_face", "konbini_equip", "okinawa_avatar" };
    // The static pictures read on iOS, each as its entry name (picture name + "::png").
    static std::vector<std::string> const static_list;
    // The skeleton pack's id, among the manifest's packs and the built-in ones.
    static inline std::string const MANNEQUIN = "mannequin";
    static constexpr int MANIFEST_ATTEMPTS = 3;
    // The progress bar stops short of full: what follows the queue takes time too.
    static constexpr double MAX_PROGRESS = 0.9;
    // The sign-in button's tint: the social network's blue.
    static constexpr std::uint32_t SOCIAL_BLUE = 0x3B5998;

    // Where the boot stands, for the boot screen's readers (the automation channel among them).
    enum class Phase { Version, Loading, Content, SignIn, Player, Done, Failed };

    // Runs the whole boot on the stage and calls `callback` once everything is ready. One exists
    // per run; it must outlive the boot.
    Assets(vx::Stage& stage, Callback callback);
    ~Assets();
    Assets(Assets const&) = delete;
    Assets& operator=(Assets const&) = delete;

    static Assets* instance() { return s_instance; }
    Phase phase() const { return m_phase; }
    // The queue while the boot holds one: null before and after.
    vx::FetchQueue const* fetch_queue() const { return m_fetch_queue.get(); }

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

    static void reset();

private:
    struct Screen;

    void show_boot_screen();
    void request_version(int attempt);
    void read_manifest(std::string const& body);
    void load_queue();
    std::function<void(std::string const&)> on_fetched(std::function<void()> next);
    std::string download_url(std::string const& name) const;
    bool intact(std::string const& name, std::string const& key);
    bool reload(std::string const& name);
    bool read_stream(std::string const& key, std::function<void(nlohmann::json const&)> const& use);
    void store_item(std::string const& id, bool pack);
    void parse_pack(std::string const& id);
    void load_check();
    void load_content();
    void load_static();
    void load_complete();
    void on_facebook_init(bool signed_in);
    void show_login_button();
    void on_facebook_login_clicked();
    void all_complete();
    void fail(std::string const& reason, bool connection);
    std::vector<std::uint8_t> item_bytes(std::string const& id) const;
    nlohmann::json stream_json(std::string const& key) const;
    // Runs `step`, turning what it throws into a failed boot.
    void guarded(std::string const& what, std::function<void()> const& step);

    Callback m_asset_complete_callback;
    std::unique_ptr<Screen> m_screen;
    std::map<std::string, std::string> m_pack_list;
    std::map<std::string, std::string> m_stream_list;
    std::unique_ptr<vx::FetchQueue> m_fetch_queue;
    CachedItems m_cached_items;
    bool m_bulk_started { false };
    int m_load_count { 0 };
    Phase m_phase { Phase::Version };
    // Replies that come back after the boot is gone find this expired.
    std::shared_ptr<bool> m_alive;

    static Assets* s_instance;
};
