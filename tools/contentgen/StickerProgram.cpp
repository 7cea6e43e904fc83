/*
 * Runs the renderer once per job as a child process, with a bounded number of them at a time. The
 * command line and the environment are built as strings first, then passed as arrays of pointers
 * into those strings. A table of running process ids ties each exit back to its emoji. Failed runs
 * are gathered in one text and thrown at the end, after the remaining children have been waited
 * for.
 */
#include "tools/contentgen/StickerProgram.h"

#include "tools/contentgen/ContentError.h"

#include <cerrno>
#include <cstring>
#include <map>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace vx {

namespace {

// Offscreen whatever the build's display is; Mesa's shader cache thread can outlive the
// program's exit and trip the sanitizers' leak check.
constexpr char const* FORCED[] = { "SDL_VIDEODRIVER=offscreen", "MESA_SHADER_CACHE_DISABLE=true" };

// The parent's environment without its own values for the forced names, then the forced ones, so
// that no name is there twice with different values.
std::vector<std::string> environment()
{
    std::vector<std::string> result;
    for (char** entry = environ; *entry; ++entry) {
        bool forced = false;
        for (char const* setting : FORCED) {
            // The length takes in the "=", 16 characters for "SDL_VIDEODRIVER=", so a longer name
            // that merely starts the same is not dropped.
            std::size_t const name = std::strchr(setting, '=') - setting + 1;
            forced = forced || std::strncmp(*entry, setting, name) == 0;
        }
        if (!forced)
            result.emplace_back(*entry);
    }
    result.insert(result.end(), std::begin(FORCED), std::end(FORCED));
    return result;
}

// The result points into `texts`, which must stay alive and unchanged while it is used. The null
// at the end is how posix_spawn finds the end of the list.
std::vector<char*> pointers(std::vector<std::string>& texts)
{
    std::vector<char*> result;
    for (auto& text : texts)
        result.push_back(text.data());
    result.push_back(nullptr);
    return result;
}

std::string ending(int status)
{
    if (WIFEXITED(status))
        return "exit status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return "signal " + std::to_string(WTERMSIG(status));
    return "status " + std::to_string(status);
}

}

// The program's own path comes first, as argv[0]. An outfit under "p1" becomes the two arguments
// "--p1" and its file.
std::vector<std::string> StickerProgram::arguments(std::filesystem::path const& content, Job const& job) const
{
    std::vector<std::string> result { m_program.string(), "--content", content.string(), "--emoji", job.emoji };
    for (auto const& [place, file] : job.outfits) {
        result.push_back("--" + place);
        result.push_back(file.string());
    }
    result.push_back("--out");
    result.push_back(job.out.string());
    return result;
}

void StickerProgram::draw(std::filesystem::path const& content, std::vector<Job> const& jobs, int at_once) const
{
    auto settings = environment();
    auto const envp = pointers(settings);
    // Its "wrote ..." lines would only crowd the build's log; its errors still show.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    // Descriptor 1 is standard output; standard error is left as inherited.
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);

    std::map<pid_t, std::string> running;
    std::string failures;
    auto wait_one = [&] {
        int status = 0;
        // Waits for whichever child ends first. That may be a child of this process started
        // elsewhere, which is then reaped and ignored below.
        pid_t const child = waitpid(-1, &status, 0);
        if (child < 0)
            throw ContentError("waiting for " + m_program.string() + ": " + std::strerror(errno));
        auto found = running.find(child);
        if (found == running.end())
            return;
        // Gathers texts such as "smile (exit status 1), wave (signal 9)".
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            failures += (failures.empty() ? "" : ", ") + found->second + " (" + ending(status) + ")";
        running.erase(found);
    };
    for (auto const& job : jobs) {
        // `at_once` must be at least 1: with 0 this would wait while no child runs, and waitpid
        // would fail.
        while (static_cast<int>(running.size()) >= at_once)
            wait_one();
        auto texts = arguments(content, job);
        auto argv = pointers(texts);
        pid_t child = 0;
        // posix_spawn returns the error number itself, so errno is not consulted. It takes the
        // program as a path and does not search PATH.
        int const error = posix_spawn(&child, m_program.c_str(), &quiet, nullptr, argv.data(), envp.data());
        if (error != 0) {
            failures += (failures.empty() ? "" : ", ") + job.emoji + " (cannot start it: " + std::strerror(error) + ")";
            // No further jobs are started, but those already running are still waited for below.
            break;
        }
        running[child] = job.emoji;
    }
    while (!running.empty())
        wait_one();
    posix_spawn_file_actions_destroy(&quiet);
    if (!failures.empty())
        throw ContentError(m_program.string() + " failed for the emoji " + failures);
}

}
