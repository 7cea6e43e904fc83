#pragma once

#include <filesystem>
#include <string>
#include <vector>

// A file system of a few pages of its own (a tmpfs, for root only) that a test fills up, to see
// what a full disk does; mounted() is false where it cannot be had.
class SmallDisk {
public:
    SmallDisk(std::filesystem::path folder, std::size_t bytes);
    ~SmallDisk();
    SmallDisk(SmallDisk const&) = delete;
    SmallDisk& operator=(SmallDisk const&) = delete;

    bool mounted() const { return m_mounted; }
    // Takes every free byte, with a file the other calls do not see.
    void fill() const;
    // What is on the disk besides the filler, relative to its folder.
    std::vector<std::string> names() const;

private:
    std::filesystem::path m_folder;
    bool m_mounted { false };
};
