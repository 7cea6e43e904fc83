/*
 * Loads the shared session key from its file, creating the file first when it is missing. Whether
 * this process or another made it, the key returned is read back from the file and checked for
 * form.
 */
#include "server/SessionKey.h"

#include "platform/codec/Tokens.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace vx {

namespace {

[[noreturn]] void fail(std::filesystem::path const& file, std::string const& reason)
{
    throw std::runtime_error("session key " + file.string() + ": " + reason);
}

// Written under a private name, then linked into place: of processes starting together, one
// makes the key and every other reads that one, never a half-written file.
void make(std::filesystem::path const& file)
{
    auto draft = file;
    draft += ".new" + std::to_string(getpid());
    // O_EXCL refuses a draft that already exists, and the 0600 mode applies from creation, so the
    // key is at no moment readable by other users.
    int fd = open(draft.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        fail(file, std::strerror(errno));
    auto key = Tokens::random_hex(SessionKey::BYTES) + "\n";
    // A short write counts as failure, and fsync comes before the link, so the final name never
    // points at bytes that are not yet flushed.
    bool written = write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) && fsync(fd) == 0;
    // Saved because close and unlink may overwrite errno.
    int error = errno;
    close(fd);
    if (!written) {
        unlink(draft.c_str());
        fail(file, std::strerror(error));
    }
    int linked = link(draft.c_str(), file.c_str());
    error = errno;
    unlink(draft.c_str());
    // EEXIST means another process linked its key first; that key stands and load reads it.
    if (linked != 0 && error != EEXIST)
        fail(file, std::strerror(error));
}

bool is_key(std::string const& text)
{
    return text.size() == 2 * SessionKey::BYTES
        && text.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
}

}

std::string SessionKey::load(std::filesystem::path const& file)
{
    if (!std::filesystem::exists(file))
        make(file);
    std::ifstream in(file);
    std::string key;
    if (!in || !std::getline(in, key))
        fail(file, "cannot be read");
    if (!is_key(key))
        fail(file, "expected " + std::to_string(2 * BYTES) + " hexadecimal digits");
    return key;
}

}
