#pragma once

#include "platform/core/Settings.h"

#include <filesystem>
#include <functional>

namespace vx {

// The folders the app reads and writes: a folder named in the settings wins, else the
// XDG rules of the desktop. Resolving creates nothing.
class StandardDirectories {
public:
    // Reads an environment variable; nullptr when unset.
    using Environment = std::function<char const*(char const*)>;

    // From the process's environment and the folder of the running executable.
    static StandardDirectories resolve(Settings const& settings);
    // The folder of the running program; throws StoreError when it cannot be found.
    static std::filesystem::path executable_folder();
    // Throws StoreError when a folder has to come from a home folder and HOME is unset.
    static StandardDirectories resolve(
        Settings const& settings, Environment const& environment, std::filesystem::path const& executable_folder);

    // Downloaded content: $XDG_CACHE_HOME/vexamo, else ~/.cache/vexamo.
    std::filesystem::path const& cache() const { return m_cache; }
    // What the app keeps between runs (its key-value store): $XDG_DATA_HOME/vexamo, else
    // ~/.local/share/vexamo.
    std::filesystem::path const& data() const { return m_data; }
    // The app's own files, its built-in content under "assets/": the running program's folder, or
    // PREFIX/share/vexamo for a program installed as PREFIX/bin.
    std::filesystem::path const& application() const { return m_application; }
    // The user's documents folder of xdg-user-dirs, else ~/Documents.
    std::filesystem::path const& documents() const { return m_documents; }
    // The user's desktop folder of xdg-user-dirs, else ~/Desktop.
    std::filesystem::path const& desktop() const { return m_desktop; }

private:
    std::filesystem::path m_cache;
    std::filesystem::path m_data;
    std::filesystem::path m_application;
    std::filesystem::path m_documents;
    std::filesystem::path m_desktop;
};

}
