/*
 * Replaces a file by writing a neighbour with ".part" added to its name, flushing and closing it,
 * and renaming it over the target. Errors become FileWriteError, and scope guards close the
 * descriptor and remove the part on the way out.
 */
#include "platform/store/AtomicFile.h"

#include "platform/core/ScopeGuard.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace vx {

namespace {

// EDQUOT is the user's quota running out: the disk may have space, but not for this user.
bool no_room(int error)
{
    return error == ENOSPC || error == EDQUOT;
}

[[noreturn]] void failed(std::string const& what, std::filesystem::path const& path, int error)
{
    throw FileWriteError("cannot " + what + " " + path.string() + ": " + std::strerror(error), no_room(error));
}

void write_all(int descriptor, std::string_view bytes, std::filesystem::path const& path)
{
    // One write may take only some of the bytes: if 4 of 10 are accepted, the loop goes on with
    // the other 6. A call interrupted by a signal before writing anything is repeated.
    while (!bytes.empty()) {
        auto written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            failed("write", path, errno);
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

}

void AtomicFile::write(std::filesystem::path const& file, std::string_view bytes)
{
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    if (error)
        throw FileWriteError(
            "cannot make the folder " + file.parent_path().string() + ": " + error.message(), no_room(error.value()));
    // Kept in the target's own folder, so the rename stays within one file system, where it
    // replaces the name in a single step.
    auto part = file;
    part += ".part";
    ScopeGuard remove_part([&part] {
        std::error_code ignored;
        std::filesystem::remove(part, ignored);
    });
    // O_TRUNC empties a part left behind by an interrupted run.
    int descriptor = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (descriptor < 0)
        failed("create", part, errno);
    {
        ScopeGuard close_file([descriptor] { ::close(descriptor); });
        write_all(descriptor, bytes, part);
        // Flushed before the rename, so the new name never stands for bytes still in memory.
        if (::fsync(descriptor) != 0)
            failed("flush", part, errno);
        // From here the descriptor is closed by hand so that its result can be checked; leaving
        // the guard armed would close it twice.
        close_file.dismiss();
    }
    if (::close(descriptor) != 0)
        failed("close", part, errno);
    std::filesystem::rename(part, file, error);
    if (error)
        throw FileWriteError("cannot put " + file.string() + " in place: " + error.message(), no_room(error.value()));
    // After the rename the part's name is gone, so there is nothing left to remove.
    remove_part.dismiss();
}

void AtomicFile::write(std::filesystem::path const& file, std::vector<std::uint8_t> const& bytes)
{
    write(file, std::string_view(reinterpret_cast<char const*>(bytes.data()), bytes.size()));
}

}
