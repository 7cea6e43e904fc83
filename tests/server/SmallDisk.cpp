/*
 * Mounts a tmpfs of the given size over a folder and detaches it on destruction. Check mounted()
 * before calling fill: without the mount, the folder lies on the ordinary disk, and fill writes
 * until that one is full.
 */
#include "SmallDisk.h"

#include <sys/mount.h>
#include <unistd.h>

#include <fstream>

namespace fs = std::filesystem;

static char const* const FILLER = ".filler";

SmallDisk::SmallDisk(fs::path folder, std::size_t bytes)
    : m_folder(std::move(folder))
{
    fs::create_directories(m_folder);
    auto size = "size=" + std::to_string(bytes);
    m_mounted = geteuid() == 0 && mount("vx-test", m_folder.c_str(), "tmpfs", 0, size.c_str()) == 0;
}

SmallDisk::~SmallDisk()
{
    // MNT_DETACH lets the unmount go through even while files on it are open.
    if (m_mounted)
        umount2(m_folder.c_str(), MNT_DETACH);
}

void SmallDisk::fill() const
{
    std::ofstream filler(m_folder / FILLER, std::ios::binary);
    std::string const block(512, 'x');
    // Flushing each block brings a full disk to light at once, which ends the loop.
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) { }
}

std::vector<std::string> SmallDisk::names() const
{
    std::vector<std::string> names;
    for (auto const& entry : fs::recursive_directory_iterator(m_folder)) {
        // Folders are listed as well as files.
        if (entry.path().filename() != FILLER)
            names.push_back(fs::relative(entry.path(), m_folder).string());
    }
    return names;
}
