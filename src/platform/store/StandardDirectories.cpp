/*
 * Works out the app's five folders, each from its setting or, when that is empty, from a standard
 * rule. The one-argument resolve supplies getenv and the program's own folder to the
 * three-argument one, which runs a standard rule only on demand. Resolver tries an XDG variable or
 * a user-dirs.dirs entry first and falls back to HOME, so a missing HOME throws StoreError only
 * when a folder really depends on it.
 */
#include "platform/store/StandardDirectories.h"

#include "platform/store/KeyValueStore.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

namespace vx {

namespace {

class Resolver {
public:
    explicit Resolver(StandardDirectories::Environment const& environment)
        : m_environment(environment)
    {
    }

    std::filesystem::path home(char const* wanted_for) const
    {
        char const* home = m_environment("HOME");
        // An empty HOME counts as unset, since joining a fallback to it would give a relative
        // path. wanted_for only goes into the message.
        if (!home || !*home)
            throw StoreError(
                std::string("StandardDirectories: HOME is not set, so there is no ") + wanted_for + " folder");
        return home;
    }

    // The XDG base folder in variable, or home/fallback when it is unset or not absolute.
    std::filesystem::path base(char const* variable, char const* fallback, char const* wanted_for) const
    {
        char const* value = m_environment(variable);
        // With HOME=/home/u, XDG_CACHE_HOME=cache is ignored and gives /home/u/.cache. An absolute
        // value is returned before HOME is read, so it works without HOME.
        if (value && std::filesystem::path(value).is_absolute())
            return value;
        return home(wanted_for) / fallback;
    }

    // The folder that user-dirs.dirs gives for XDG_<name>_DIR, else home/fallback.
    std::filesystem::path user_folder(std::string const& name, char const* fallback, char const* wanted_for) const
    {
        auto file = base("XDG_CONFIG_HOME", ".config", wanted_for) / "user-dirs.dirs";
        if (auto folder = user_dirs_entry(file, "XDG_" + name + "_DIR", wanted_for))
            return *folder;
        return home(wanted_for) / fallback;
    }

private:
    // Lines look like XDG_DOCUMENTS_DIR="$HOME/Documents" or ="/absolute/path".
    std::optional<std::filesystem::path> user_dirs_entry(
        std::filesystem::path const& file, std::string const& variable, char const* wanted_for) const
    {
        std::ifstream in(file);
        // A later match overwrites this, so the last usable line wins. A file that cannot be
        // opened yields no lines and so nullopt.
        std::optional<std::filesystem::path> found;
        for (std::string line; std::getline(in, line);) {
            auto prefix = variable + "=\"";
            if (!line.starts_with(prefix) || !line.ends_with('"') || line.size() < prefix.size() + 1)
                continue;
            auto value = unescape(line.substr(prefix.size(), line.size() - prefix.size() - 1));
            // Six characters are "$HOME/"; the min keeps a bare $HOME, five long, from making
            // substr throw. Any other relative value leaves found as it was.
            if (value == "$HOME" || value.starts_with("$HOME/"))
                found = home(wanted_for) / value.substr(std::min<std::size_t>(value.size(), 6));
            else if (value.starts_with('/'))
                found = value;
        }
        return found;
    }

    static std::string unescape(std::string const& quoted)
    {
        std::string out;
        for (std::size_t i = 0; i < quoted.size(); ++i) {
            // Drops a backslash and keeps the character after it, whatever it is; a lone one at
            // the end stays.
            if (quoted[i] == '\\' && i + 1 < quoted.size())
                ++i;
            out += quoted[i];
        }
        return out;
    }

    StandardDirectories::Environment const& m_environment;
};

// A program run from its build folder has its content beside it; an installed one finds it under
// the prefix's share folder, as the install rules lay it out.
std::filesystem::path application_folder(std::filesystem::path const& executable_folder)
{
    // With an error_code, a folder that is missing or unreadable counts as "no" instead of
    // throwing.
    std::error_code error;
    if (std::filesystem::is_directory(executable_folder / "assets", error))
        return executable_folder;
    // /usr/bin gives /usr/share/vexamo; the ".." is resolved on the text alone, without following
    // links.
    auto installed = (executable_folder / ".." / "share" / "vexamo").lexically_normal();
    if (std::filesystem::is_directory(installed / "assets", error))
        return installed;
    return executable_folder;
}

}

std::filesystem::path StandardDirectories::executable_folder()
{
    std::error_code error;
    auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        throw StoreError("StandardDirectories: cannot find the running program: " + error.message());
    return executable.parent_path();
}

StandardDirectories StandardDirectories::resolve(Settings const& settings)
{
    return resolve(
        settings, [](char const* name) -> char const* { return std::getenv(name); }, executable_folder());
}

StandardDirectories StandardDirectories::resolve(
    Settings const& settings, Environment const& environment, std::filesystem::path const& executable_folder)
{
    Resolver resolver(environment);
    // The standard folder is only worked out when no setting names one.
    auto chosen = [](std::string const& setting, auto standard) {
        // A folder from the settings is taken as it stands: no "vexamo" is appended to it.
        return setting.empty() ? standard() : std::filesystem::path(setting);
    };
    StandardDirectories folders;
    folders.m_cache
        = chosen(settings.cache_dir(), [&] { return resolver.base("XDG_CACHE_HOME", ".cache", "cache") / "vexamo"; });
    folders.m_application = chosen(settings.app_dir(), [&] { return application_folder(executable_folder); });
    folders.m_documents
        = chosen(settings.documents_dir(), [&] { return resolver.user_folder("DOCUMENTS", "Documents", "documents"); });
    folders.m_desktop
        = chosen(settings.desktop_dir(), [&] { return resolver.user_folder("DESKTOP", "Desktop", "desktop"); });
    folders.m_data = chosen(
        settings.data_dir(), [&] { return resolver.base("XDG_DATA_HOME", ".local/share", "data") / "vexamo"; });
    return folders;
}

}
