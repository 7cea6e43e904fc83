#pragma once

#include "app/util/CachedItems.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vx {
class FetchQueue;
class Stage;
}

// The boot: from the loading picture to the hand-over to the main interface. It brings the
// content cache in step with the game server's manifest, loads the picture packs and streams,
// fills the content tables of Assets (catalogues, skeleton pack, static textures) and the
// translations, then gates on the social sign-in and fetches the user's player.
class Boot {
public:
    using Callback = std::function<void()>;

    static constexpr int MANIFEST_ATTEMPTS = 3;
    // The progress bar stops short of full: what follows the queue takes time too.
    static constexpr double MAX_PROGRESS = 0.9;
    // The sign-in button's tint: the social network's blue.
    static constexpr std::uint32_t SOCIAL_BLUE = 0x3B5998;

    // Where the boot stands, for the boot screen's readers (the automation channel among them).
    enum class Phase { Version, Loading, Content, SignIn, Player, Done, Failed };

    // Runs the whole boot on the stage and calls `callback` once everything is ready. One exists
    // per run; it must outlive the boot.
    Boot(vx::Stage& stage, Callback callback);
    ~Boot();
    Boot(Boot const&) = delete;
    Boot& operator=(Boot const&) = delete;

    // After a sign-out, once the main interface is gone: the boot screen again at its sign-in,
    // over the content loaded before; a sign-in hands over as the first time.
    void sign_in_again();

    // Draws once, off screen, each kind of draw the menu and its thumbnails make, so that a
    // renderer building its code on first use does it behind the loading screen, not in the
    // menu's frames. Before the hand-over; the stage draws its next frame whole.
    static void warm_up_drawing(vx::Stage& stage);

    // The boot of the run, or null.
    static Boot* instance() { return s_instance; }
    Phase phase() const { return m_phase; }
    // The queue while the boot holds one: null before and after.
    vx::FetchQueue const* fetch_queue() const { return m_fetch_queue.get(); }

private:
    struct Screen;

    void show_boot_screen();
    void request_version(int attempt);
    std::string content_version() const;
    void read_manifest(std::string const& body);
    // Every pack and stream from the cache when it is there, else from the resource server.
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

    // Set and cleared by the one boot itself; there is nothing else class-level to reset.
    static Boot* s_instance;
};
