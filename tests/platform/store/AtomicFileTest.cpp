/*
 * Checks that AtomicFile::write replaces a file as a whole or leaves the old one alone. The data
 * goes through a ".part" file beside the target, so the tests look at both names. Failures arrive
 * as FileWriteError, whose full() tells a full disk from other causes.
 */
#include "platform/store/AtomicFile.h"
#include "platform/store/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

std::string read(std::filesystem::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}

TEST(AtomicFileTest, WritesTheWholeFileInNewFoldersAndReplacesAnOldOne)
{
    TemporaryFolder folder;
    auto file = folder.path() / "config_stream" / "equip";
    vx::AtomicFile::write(file, "first");
    // The length is given because the text holds a zero byte: 6 + 1 + 5 = 12. Without it the
    // string would end at "second".
    vx::AtomicFile::write(file, std::string("second\0bytes", 12));
    EXPECT_EQ(read(file), std::string("second\0bytes", 12));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "config_stream" / "equip.part"));
}

// /dev/full refuses every write for want of room, as a full disk does; the part file stands on it.
TEST(AtomicFileTest, AFullDiskLeavesNoPartAndTheOldFileAsItWas)
{
    TemporaryFolder folder;
    auto file = folder.path() / "emoji.jpg";
    vx::AtomicFile::write(file, "old picture");
    std::filesystem::create_symlink("/dev/full", folder.path() / "emoji.jpg.part");
    try {
        vx::AtomicFile::write(file, "new picture");
        FAIL() << "the write went through";
    } catch (vx::FileWriteError const& error) {
        EXPECT_TRUE(error.full());
        EXPECT_NE(std::string(error.what()).find("emoji.jpg.part"), std::string::npos) << error.what();
    }
    EXPECT_EQ(read(file), "old picture");
    // symlink_status looks at the link itself and not at /dev/full behind it, so this passes once
    // the link is removed.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(folder.path() / "emoji.jpg.part")));
}

TEST(AtomicFileTest, AFolderThatCannotBeMadeIsAFailureThatIsNotAFullDisk)
{
    TemporaryFolder folder;
    // The temporary stream closes at the end of the statement, so a regular file stands where a
    // folder is needed.
    std::ofstream(folder.path() / "taken") << "a file, not a folder";
    try {
        vx::AtomicFile::write(folder.path() / "taken" / "emoji.jpg", "picture");
        FAIL() << "the write went through";
    } catch (vx::FileWriteError const& error) {
        EXPECT_FALSE(error.full());
        EXPECT_NE(std::string(error.what()).find("taken"), std::string::npos) << error.what();
    }
}
