/*
 * Checks which folders StandardDirectories::resolve picks for cache, data, application, documents
 * and desktop, given settings, an environment lookup and the program's folder. The first four
 * tests go through a helper that answers from a map and fixes the program's folder, so the
 * variables set on the machine don't matter; the last two call the class directly. Together they
 * cover the sources a folder can come from: a setting, an XDG variable, user-dirs.dirs, a default
 * under HOME or the program's own place.
 */
#include "platform/store/StandardDirectories.h"
#include "platform/store/KeyValueStore.h"
#include "platform/store/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

using vx::Settings;
using vx::StandardDirectories;
using vx::StoreError;
using Path = std::filesystem::path;

namespace {

StandardDirectories resolve(std::map<std::string, std::string> variables, Settings const& settings = {})
{
    // The lambda owns the map, so the c_str() pointers it hands out stay valid while it lives. A
    // variable that isn't listed gives null, as getenv does.
    auto environment = [variables = std::move(variables)](char const* name) -> char const* {
        auto it = variables.find(name);
        return it == variables.end() ? nullptr : it->second.c_str();
    };
    return StandardDirectories::resolve(settings, environment, "/opt/vexamo/bin");
}

}

TEST(StandardDirectoriesTest, FallsBackToTheHomeFolder)
{
    auto folders = resolve({ { "HOME", "/home/u" } });
    EXPECT_EQ(folders.cache(), Path("/home/u/.cache/vexamo"));
    EXPECT_EQ(folders.data(), Path("/home/u/.local/share/vexamo"));
    EXPECT_EQ(folders.application(), Path("/opt/vexamo/bin"));
    EXPECT_EQ(folders.documents(), Path("/home/u/Documents"));
    EXPECT_EQ(folders.desktop(), Path("/home/u/Desktop"));
}

TEST(StandardDirectoriesTest, FollowsXdgVariablesAndUserDirs)
{
    TemporaryFolder config;
    // The stream is a temporary destroyed at the end of this statement, so the file is flushed and
    // closed before resolve reads it. The entries cover $HOME expansion, escaped quotes and a key
    // that none of the checked folders uses.
    std::ofstream(config.path() / "user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                       "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                                                       "XDG_DOCUMENTS_DIR=\"/data/My \\\"Docs\\\"\"\n"
                                                       "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n";
    auto folders = resolve({ { "HOME", "/home/u" }, { "XDG_CACHE_HOME", "/var/cache/u" },
        { "XDG_DATA_HOME", "/var/lib/u" }, { "XDG_CONFIG_HOME", config.path().string() } });
    EXPECT_EQ(folders.cache(), Path("/var/cache/u/vexamo"));
    EXPECT_EQ(folders.data(), Path("/var/lib/u/vexamo"));
    EXPECT_EQ(folders.documents(), Path("/data/My \"Docs\""));
    EXPECT_EQ(folders.desktop(), Path("/home/u/Schreibtisch"));

    // A relative base folder is ignored, as the XDG rules say.
    EXPECT_EQ(resolve({ { "HOME", "/home/u" }, { "XDG_CACHE_HOME", "cache" } }).cache(), Path("/home/u/.cache/vexamo"));
}

TEST(StandardDirectoriesTest, SettingsWinAndSpareTheHomeFolder)
{
    auto settings = Settings()
                        .with("cache_dir", "/tmp/c")
                        .with("data_dir", "/tmp/s")
                        .with("app_dir", "/tmp/a")
                        .with("documents_dir", "/tmp/d")
                        .with("desktop_dir", "/tmp/e");
    // No variables at all: with all five folders set, a missing HOME must not be an error.
    auto folders = resolve({}, settings);
    EXPECT_EQ(folders.cache(), Path("/tmp/c"));
    EXPECT_EQ(folders.data(), Path("/tmp/s"));
    EXPECT_EQ(folders.application(), Path("/tmp/a"));
    EXPECT_EQ(folders.documents(), Path("/tmp/d"));
    EXPECT_EQ(folders.desktop(), Path("/tmp/e"));
}

TEST(StandardDirectoriesTest, AMissingHomeIsAnErrorNamingTheFolder)
{
    try {
        // Data and desktop have no setting either, so this passes only while documents is the
        // folder reported.
        resolve({}, Settings().with("cache_dir", "/tmp/c"));
        ADD_FAILURE() << "resolved without a home";
    } catch (StoreError const& e) {
        EXPECT_NE(std::string(e.what()).find("no documents folder"), std::string::npos) << e.what();
    }
}

TEST(StandardDirectoriesTest, TheApplicationFolderDefaultsToTheRunningProgram)
{
    auto folders = StandardDirectories::resolve(Settings());
    EXPECT_TRUE(std::filesystem::exists(folders.application() / "vx_store_tests"));
}

TEST(StandardDirectoriesTest, AnInstalledProgramFindsItsContentUnderThePrefix)
{
    TemporaryFolder prefix;
    std::filesystem::create_directories(prefix.path() / "bin");
    std::filesystem::create_directories(prefix.path() / "share" / "vexamo" / "assets");
    auto resolve_from = [](Path const& folder) {
        return StandardDirectories::resolve(
            Settings(), [](char const*) { return "/home/u"; }, folder)
            .application();
    };
    // Must run before bin/assets is made: bin has no assets yet, so share/vexamo beside it is
    // taken.
    EXPECT_EQ(resolve_from(prefix.path() / "bin"), prefix.path() / "share" / "vexamo");

    // Content beside the program (the build folder) comes first.
    std::filesystem::create_directories(prefix.path() / "bin" / "assets");
    EXPECT_EQ(resolve_from(prefix.path() / "bin"), prefix.path() / "bin");
}
