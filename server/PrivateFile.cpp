/*
 * Replaces a file by writing a draft beside it, syncing that and renaming it over the target, so
 * whoever opens the name finds the old bytes or the new, not a part of them. A failure removes the
 * draft and throws with the target's name.
 */
#include "server/PrivateFile.h"

#include "platform/codec/Tokens.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vx {

[[noreturn]] static void fail(std::filesystem::path const& file, int error)
{
    throw FileError(file.string() + ": " + std::strerror(error));
}

// On success the draft is left to the caller, who must rename or delete it.
std::filesystem::path PrivateFile::write_draft(std::filesystem::path const& file, std::string_view bytes)
{
    auto draft = file;
    // Private to this caller: threads of one process may be making the same file.
    draft += ".new" + Tokens::random_hex(8);
    int fd = open(draft.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        fail(file, errno);
    std::size_t done = 0;
    while (done < bytes.size()) {
        auto count = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        done += static_cast<std::size_t>(count);
    }
    // A full disk may only tell at the sync or the close.
    bool written = done == bytes.size() && fsync(fd) == 0;
    int error = written ? 0 : (errno ? errno : ENOSPC);
    if (close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written) {
        unlink(draft.c_str());
        fail(file, error);
    }
    return draft;
}

void PrivateFile::write(std::filesystem::path const& file, std::string_view bytes)
{
    auto draft = write_draft(file, bytes);
    if (rename(draft.c_str(), file.c_str()) != 0) {
        // Saved first, because unlink() may change errno.
        int error = errno;
        unlink(draft.c_str());
        fail(file, error);
    }
}

void PrivateFile::make_folder(std::filesystem::path const& folder)
{
    // Parents are made first; the root is its own parent, so comparing the two keeps the recursion
    // from repeating there.
    if (folder.has_parent_path() && folder.parent_path() != folder && !std::filesystem::exists(folder.parent_path()))
        make_folder(folder.parent_path());
    // EEXIST passes, so another caller making the same folder meanwhile is no failure.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        fail(folder, errno);
}

}
