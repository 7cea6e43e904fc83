#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vx {

// A settings value that cannot be used; the message names the key and where it came from.
class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The deployment's settings, read once at start from one JSON object. Every key is optional;
// the built-in defaults point at the local back end on loopback. docs/settings.md lists the keys.
class Settings {
public:
    // The built-in defaults.
    Settings();

    // source names the text in errors (a file path, "--settings", ...).
    static Settings from_json(std::string_view text, std::string_view source = "settings");
    static Settings from_file(std::filesystem::path const& path);
    // The file after "--settings" (or "--settings=PATH") in arguments; else the user's file
    // when it exists; else the defaults. A named file that cannot be read is an error.
    static Settings load(std::span<char const* const> arguments);
    // $XDG_CONFIG_HOME/vexamo/settings.json, or ~/.config/vexamo/settings.json when that
    // variable is unset or not absolute; nullopt without a home.
    static std::optional<std::filesystem::path> user_file(char const* xdg_config_home, char const* home);

    // A copy with one key replaced, checked as a file's value would be.
    Settings with(std::string_view key, nlohmann::json const& value) const;

    std::string const& server_url() const { return text("server_url"); }
    std::string const& server_static_url() const { return text("server_static_url"); }
    std::string const& pack_extension() const { return text("pack_extension"); }
    std::string const& social_app_id() const { return text("social_app_id"); }
    std::string const& social_auth_url() const { return text("social_auth_url"); }
    std::string const& social_graph_url() const { return text("social_graph_url"); }
    std::string const& store_url() const { return text("store_url"); }
    std::string const& app_store_id() const { return text("app_store_id"); }
    std::string const& play_store_id() const { return text("play_store_id"); }
    std::string const& advert_unit_id() const { return text("advert_unit_id"); }
    // "desktop", "android" or "ios".
    std::string const& device() const { return text("device"); }
    // The simulated device's screen in pixels; the stage has one unit per pixel of it.
    int screen_width() const { return m_values.at("screen_width").get<int>(); }
    int screen_height() const { return m_values.at("screen_height").get<int>(); }
    // "changes" (draw what changed, when it did) or "every-frame" (the whole screen each frame).
    std::string redraw() const { return m_values.at("redraw").get<std::string>(); }
    // Empty: the system's certificate store.
    std::string const& ca_bundle() const { return text("ca_bundle"); }
    // Empty: the standard folder.
    std::string const& cache_dir() const { return text("cache_dir"); }
    std::string const& data_dir() const { return text("data_dir"); }
    std::string const& app_dir() const { return text("app_dir"); }
    std::string const& documents_dir() const { return text("documents_dir"); }
    std::string const& desktop_dir() const { return text("desktop_dir"); }
    // The program the web sign-in's pages open in; empty: the desktop's own handler.
    std::string const& browser() const { return text("browser"); }
    // Whether the emoji cells show the user's own avatar rather than the sample people.
    bool personal_thumbnails() const { return m_values.at("personal_thumbnails").get<bool>(); }

    // Every key with its current value.
    nlohmann::json const& values() const { return m_values; }

    // The largest screen side the app can draw: every label, popup and the frame's capture is a
    // texture or render target of about the screen's size, and pictures (like the GL drivers the
    // app runs on) stop at 16384 pixels a side, which a 16384 screen's wider labels overrun.
    // 8192 is also what the GL ES drivers of the phones it simulates make.
    static constexpr int MAX_SCREEN_SIDE = 8192;

private:
    void apply(std::string_view key, nlohmann::json const& value, std::string_view source);
    std::string const& text(char const* key) const { return m_values.at(key).get_ref<std::string const&>(); }

    nlohmann::json m_values;
};

}
