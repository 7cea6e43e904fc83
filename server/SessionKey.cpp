/*
 * Loads a key from its file, creating the file first when it is missing. The key is read back from
 * the file even right after it was made, so that processes racing to create it end up with the
 * same one.
 */
#include "server/SessionKey.h"

#include "server/PrivateFile.h"

#include "platform/codec/Tokens.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace vx {

namespace {

[[noreturn]] void fail(std::string const& what, std::filesystem::path const& file, std::string const& reason)
{
    throw std::runtime_error(what + " " + file.string() + ": " + reason);
}

// Written under a private name, then linked into place: of processes starting together, one
// makes the key and every other reads that one, never a half-written file.
void make(std::string const& what, std::filesystem::path const& file)
{
    std::filesystem::path draft;
    try {
        draft = PrivateFile::write_draft(file, Tokens::random_hex(SessionKey::BYTES) + "\n");
    } catch (FileError const& error) {
        throw std::runtime_error(what + " " + error.what());
    }
    // Unlike rename, link fails when the name is taken, so an existing key is never replaced.
    int linked = link(draft.c_str(), file.c_str());
    // Kept at once, as unlink may change errno.
    int error = errno;
    unlink(draft.c_str());
    // EEXIST means another process put its key there first; load goes on to read that one.
    if (linked != 0 && error != EEXIST)
        fail(what, file, std::strerror(error));
}

bool is_key(std::string const& text)
{
    return text.size() == 2 * SessionKey::BYTES
        && text.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
}

}

std::string SessionKey::load(std::filesystem::path const& file, std::string const& what)
{
    if (!std::filesystem::exists(file))
        make(what, file);
    std::ifstream in(file);
    std::string key;
    if (!in || !std::getline(in, key))
        fail(what, file, "cannot be read");
    if (!is_key(key))
        fail(what, file, "expected " + std::to_string(2 * BYTES) + " hexadecimal digits");
    return key;
}

}
