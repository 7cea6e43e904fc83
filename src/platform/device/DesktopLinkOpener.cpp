/*
 * Starts the handler program with the address as its single argument, waits for it to exit, and
 * counts only a normal exit with status 0 as success.
 */
#include "platform/device/DesktopLinkOpener.h"

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace vx {

DesktopLinkOpener::DesktopLinkOpener(std::string program)
    : m_program(std::move(program))
{
}

bool DesktopLinkOpener::open(std::string const& url)
{
    // A leading '-' would reach the program as an option instead of an address.
    if (url.empty() || url.front() == '-')
        return false;
    std::string program = m_program;
    char* argv[] = { program.data(), const_cast<char*>(url.c_str()), nullptr };
    pid_t child = 0;
    if (posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ) != 0)
        return false;
    int status = 0;
    if (waitpid(child, &status, 0) < 0)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}
