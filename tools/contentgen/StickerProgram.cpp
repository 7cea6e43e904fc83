/*
 * Draws stickers by running the renderer as several child processes at once. draw() splits the
 * jobs into shares, writes each share to a temporary JSON list and starts one process per list. It
 * then waits for the processes, gathers what went wrong by emoji, removes the lists and throws a
 * single error for all failures. The helpers above it prepare the environment, the argument arrays
 * and the texts of the messages.
 */
#include "tools/contentgen/StickerProgram.h"

#include "tools/contentgen/ContentError.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace vx {

namespace fs = std::filesystem;

namespace {

// Offscreen whatever the build's display is; Mesa's shader cache thread can outlive the
// program's exit and trip the sanitizers' leak check.
constexpr char const* FORCED[] = { "SDL_VIDEODRIVER=offscreen", "MESA_SHADER_CACHE_DISABLE=true" };

// Inherited values of the forced settings are left out instead of being followed by a second
// entry, as which of two entries counts would be up to the reader.
std::vector<std::string> environment()
{
    std::vector<std::string> result;
    for (char** entry = environ; *entry; ++entry) {
        bool forced = false;
        for (char const* setting : FORCED) {
            // The length takes in the "=", so a variable whose name merely begins the same way is
            // kept.
            std::size_t const name = std::strchr(setting, '=') - setting + 1;
            forced = forced || std::strncmp(*entry, setting, name) == 0;
        }
        if (!forced)
            result.emplace_back(*entry);
    }
    result.insert(result.end(), std::begin(FORCED), std::end(FORCED));
    return result;
}

// The array posix_spawn expects, ended by a null pointer. It points into `texts`, which must
// outlive it and must not be changed meanwhile.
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

// The jobs dealt into `count` shares of as near the same size as can be, in order.
std::vector<std::vector<StickerProgram::Job>> shares(std::vector<StickerProgram::Job> const& jobs, int count)
{
    // Never more runs than jobs, so no share is empty; a count below 1 acts as 1. Seven jobs in
    // three runs go to shares 0 0 0 1 1 2 2.
    auto runs = std::min(jobs.size(), static_cast<std::size_t>(std::max(1, count)));
    std::vector<std::vector<StickerProgram::Job>> result(runs);
    for (std::size_t i = 0; i < jobs.size(); ++i)
        result[i * runs / jobs.size()].push_back(jobs[i]);
    return result;
}

// The share as vexamo-sticker's --batch list.
void write_list(fs::path const& file, std::vector<StickerProgram::Job> const& share)
{
    auto list = nlohmann::json::array();
    for (auto const& job : share) {
        nlohmann::json entry { { "emoji", job.emoji }, { "out", job.out.string() } };
        for (auto const& [place, outfit] : job.outfits)
            entry[place] = outfit.string();
        list.push_back(entry);
    }
    std::ofstream out(file);
    out << list.dump();
    if (!out)
        throw ContentError(file.string() + ": cannot write the list of stickers");
}

std::string emojis_of(std::vector<StickerProgram::Job> const& share)
{
    std::string result;
    for (auto const& job : share)
        result += (result.empty() ? "" : ", ") + job.emoji;
    return result;
}

}

std::vector<std::string> StickerProgram::arguments(fs::path const& content, fs::path const& list) const
{
    return { m_program.string(), "--content", content.string(), "--batch", list.string() };
}

void StickerProgram::draw(fs::path const& content, std::vector<Job> const& jobs, int at_once) const
{
    if (jobs.empty())
        return;
    auto settings = environment();
    auto const envp = pointers(settings);
    // Its "wrote ..." lines would only crowd the build's log; its errors still show.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    // Descriptor 1 is standard output; standard error is left as inherited.
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);

    auto const runs = shares(jobs, at_once);
    std::vector<fs::path> lists;
    std::map<pid_t, std::string> running;
    std::string failures;
    auto fail = [&](std::string const& text) { failures += (failures.empty() ? "" : ", ") + text; };
    for (std::size_t i = 0; i < runs.size(); ++i) {
        // The process id and the share's index keep the lists of generators running at the same
        // time apart.
        auto list = fs::temp_directory_path()
            / ("vx_stickers_" + std::to_string(getpid()) + "_" + std::to_string(i) + ".json");
        lists.push_back(list);
        write_list(list, runs[i]);
        auto texts = arguments(content, list);
        auto argv = pointers(texts);
        pid_t child = 0;
        // posix_spawn returns its error code instead of setting errno. It takes the program's path
        // as it is, without searching PATH.
        int const error = posix_spawn(&child, m_program.c_str(), &quiet, nullptr, argv.data(), envp.data());
        if (error != 0) {
            fail(emojis_of(runs[i]) + " (cannot start it: " + std::strerror(error) + ")");
            // No further runs are started, but those already running are still waited for below.
            break;
        }
        running[child] = emojis_of(runs[i]);
    }
    while (!running.empty()) {
        int status = 0;
        // Takes whichever child ends first. It also reaps children this method did not start;
        // those are not in `running` and are passed over.
        pid_t const child = waitpid(-1, &status, 0);
        if (child < 0) {
            fail(std::string("(waiting for it: ") + std::strerror(errno) + ")");
            break;
        }
        auto found = running.find(child);
        if (found == running.end())
            continue;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            fail(found->second + " (" + ending(status) + ")");
        running.erase(found);
    }
    posix_spawn_file_actions_destroy(&quiet);
    // Only after the waiting, because the runs read their lists while they work.
    for (auto const& list : lists)
        fs::remove(list);
    if (!failures.empty())
        throw ContentError(m_program.string() + " failed for the emoji " + failures);
}
}
