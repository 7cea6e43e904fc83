/*
 * Keeps a JSON object of settings in which every known key has a value that fits its kind. A table
 * names each key, its kind and its default; the constructor copies the defaults in, and later
 * changes go through apply(), which looks the key up, checks the value with refusal() and only
 * then stores it. load() picks a file or the defaults, from_file() reads the text, and from_json()
 * parses it and applies its keys over a fresh set of defaults. An unknown key or a refused value
 * throws SettingsError.
 */
#include "platform/core/Settings.h"

#include "platform/core/UrlPolicy.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

namespace vx {

namespace {

enum class Kind { BaseUrl, Extension, Text, Device, ScreenSide, Path, Redraw, Switch };

struct Key {
    char const* name;
    Kind kind;
    nlohmann::json fallback;
};

// One row per key: the kind of value it takes and its built-in default.
std::span<Key const> keys()
{
    // Built on the first call and kept until the program ends, so the pointers find_key() hands
    // out stay valid.
    static Key const table[] = {
        { "server_url", Kind::BaseUrl, "http://127.0.0.1:8080/game/" },
        { "server_static_url", Kind::BaseUrl, "http://127.0.0.1:8080/static/" },
        { "pack_extension", Kind::Extension, ".vxp" },
        { "social_app_id", Kind::Text, "vexamo-desktop" },
        { "social_auth_url", Kind::BaseUrl, "http://127.0.0.1:8080/social/" },
        { "social_graph_url", Kind::BaseUrl, "http://127.0.0.1:8080/social/" },
        { "store_url", Kind::BaseUrl, "http://127.0.0.1:8080/store/" },
        { "app_store_id", Kind::Text, "1000000000" },
        { "play_store_id", Kind::Text, "com.vexamo.app" },
        { "advert_unit_id", Kind::Text, "vexamo-local-interstitial" },
        { "device", Kind::Device, "desktop" },
        { "screen_width", Kind::ScreenSide, 720 },
        { "screen_height", Kind::ScreenSide, 1280 },
        { "redraw", Kind::Redraw, "changes" },
        { "ca_bundle", Kind::Path, "" },
        { "cache_dir", Kind::Path, "" },
        { "data_dir", Kind::Path, "" },
        { "app_dir", Kind::Path, "" },
        { "documents_dir", Kind::Path, "" },
        { "desktop_dir", Kind::Path, "" },
        { "browser", Kind::Path, "" },
        { "personal_thumbnails", Kind::Switch, true },
    };
    return table;
}

Key const* find_key(std::string_view name)
{
    auto all = keys();
    auto it = std::find_if(all.begin(), all.end(), [&](Key const& key) { return key.name == name; });
    return it == all.end() ? nullptr : &*it;
}

bool has_control_character(std::string const& text)
{
    // Bytes are taken as unsigned, so UTF-8 bytes from 0x80 up pass; newline, tab and DEL do not.
    return std::any_of(text.begin(), text.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; });
}

// The reason a value does not fit its key, or nullopt when it does.
std::optional<std::string> refusal(Kind kind, nlohmann::json const& value)
{
    if (kind == Kind::ScreenSide) {
        // The integer test comes first, so 720.0 and "720" are refused before get() converts
        // anything. An unsigned value too large for int64 turns negative, as 18446744073709551615
        // becomes -1, and so falls below 1. What passes also fits the int that screen_width() and
        // screen_height() return.
        if (!value.is_number_integer() || value.get<std::int64_t>() < 1
            || value.get<std::int64_t>() > Settings::MAX_SCREEN_SIDE)
            return "must be a whole number from 1 to " + std::to_string(Settings::MAX_SCREEN_SIDE);
        return std::nullopt;
    }
    if (kind == Kind::Switch)
        return value.is_boolean() ? std::nullopt : std::optional<std::string>("must be true or false");
    // The kinds left all take text, and get_ref() below throws on any other JSON type.
    if (!value.is_string())
        return "must be a text";
    auto const& text = value.get_ref<std::string const&>();
    if (has_control_character(text))
        return "must not hold control characters";
    switch (kind) {
    case Kind::BaseUrl:
        if (auto reason = UrlPolicy::refusal(text))
            return *reason;
        if (!text.ends_with('/'))
            return "must end in \"/\": " + text;
        return std::nullopt;
    case Kind::Extension:
        // The size test guards text[0] and begin() + 1 against an empty string. ".vxp" passes,
        // while "." is too short and ".tar.gz" fails at its second dot.
        if (text.size() < 2 || text[0] != '.'
            || !std::all_of(text.begin() + 1, text.end(), [](unsigned char c) { return std::isalnum(c); }))
            return "must be a dot followed by letters and digits, like \".vxp\"";
        return std::nullopt;
    case Kind::Device:
        if (text != "desktop" && text != "android" && text != "ios")
            return "must be \"desktop\", \"android\" or \"ios\"";
        return std::nullopt;
    case Kind::Redraw:
        if (text != "changes" && text != "every-frame")
            return "must be \"changes\" or \"every-frame\"";
        return std::nullopt;
    case Kind::Path:
        if (!text.empty() && !std::filesystem::path(text).is_absolute())
            return "must be an absolute path or empty: " + text;
        return std::nullopt;
    case Kind::Text:
    case Kind::ScreenSide:
    case Kind::Switch:
        break;
    }
    return std::nullopt;
}

}

Settings::Settings()
    : m_values(nlohmann::json::object())
{
    // text() and the other getters read with at(), which throws on a missing key, so every key
    // must be set here.
    for (auto const& key : keys())
        m_values[key.name] = key.fallback;
}

Settings Settings::from_json(std::string_view text, std::string_view source)
{
    nlohmann::json parsed;
    // The parser keeps the last of two equal keys; a file that names one twice is refused instead,
    // since which of the two the writer meant cannot be known.
    std::set<std::string> seen;
    std::optional<std::string> twice;
    auto note_key = [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed_value) {
        // Depth 1 means the top-level object's own keys. In {"device": "ios", "device": "android"}
        // the second insert fails and records "device"; names repeated inside a nested object are
        // passed over.
        if (depth == 1 && event == nlohmann::json::parse_event_t::key && !twice
            && !seen.insert(parsed_value.get<std::string>()).second)
            twice = parsed_value.get<std::string>();
        return true;
    };
    try {
        parsed = nlohmann::json::parse(text, note_key);
    } catch (nlohmann::json::parse_error const& e) {
        throw SettingsError(std::string(source) + ": not valid JSON (at byte " + std::to_string(e.byte) + ")");
    }
    if (!parsed.is_object())
        throw SettingsError(std::string(source) + ": must be a JSON object of settings");
    if (twice)
        throw SettingsError(std::string(source) + ": \"" + *twice + "\": is given twice");
    // Starts from the defaults, so keys the text leaves out keep theirs. The first refusal throws,
    // and the half-filled settings are dropped.
    Settings settings;
    for (auto const& [key, value] : parsed.items())
        settings.apply(key, value, source);
    return settings;
}

Settings Settings::from_file(std::filesystem::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw SettingsError(path.string() + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad())
        throw SettingsError(path.string() + ": cannot be read");
    return from_json(text.str(), path.string());
}

Settings Settings::load(std::span<char const* const> arguments)
{
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        // A null entry reads as an empty argument, since a string_view cannot be built from null.
        std::string_view argument = arguments[i] ? arguments[i] : "";
        if (argument == "--settings") {
            if (i + 1 >= arguments.size() || !arguments[i + 1])
                throw SettingsError("--settings: needs a file path");
            return from_file(arguments[i + 1]);
        }
        // 11 is the length of "--settings=", so "--settings=/a.json" leaves "/a.json".
        if (argument.starts_with("--settings="))
            return from_file(std::string(argument.substr(11)));
    }
    auto file = user_file(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
    // Given an error code, exists() answers false instead of throwing, so a path that cannot be
    // examined falls through to the defaults.
    std::error_code error;
    if (file && std::filesystem::exists(*file, error))
        return from_file(*file);
    return {};
}

std::optional<std::filesystem::path> Settings::user_file(char const* xdg_config_home, char const* home)
{
    // The XDG rules ignore a relative base folder.
    if (xdg_config_home && std::filesystem::path(xdg_config_home).is_absolute())
        return std::filesystem::path(xdg_config_home) / "vexamo" / "settings.json";
    // An empty HOME counts as none; it would otherwise give the relative path
    // ".config/vexamo/settings.json".
    if (home && *home)
        return std::filesystem::path(home) / ".config" / "vexamo" / "settings.json";
    return std::nullopt;
}

Settings Settings::with(std::string_view key, nlohmann::json const& value) const
{
    // The change is made on a copy, so a refused value throws and leaves this object as it was.
    Settings copy = *this;
    copy.apply(key, value, "setting");
    return copy;
}

void Settings::apply(std::string_view name, nlohmann::json const& value, std::string_view source)
{
    auto const* key = find_key(name);
    if (!key)
        throw SettingsError(std::string(source) + ": unknown key \"" + std::string(name) + "\"");
    if (auto reason = refusal(key->kind, value))
        throw SettingsError(std::string(source) + ": \"" + key->name + "\": " + *reason);
    m_values[key->name] = value;
}

}
