/*
 * Runs the server as a child process: the constructor forks, executes the program and returns once
 * the child has printed a line or closed its output. That first line is kept, and base_url cuts
 * the address out of it. Whoever calls wait reaps the child, which clears the pid, so the
 * destructor kills and reaps just a child that has not been waited for.
 */
#include "ServerProcess.h"

#include <csignal>
#include <cstdio>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

ServerProcess::ServerProcess(std::filesystem::path const& content, std::filesystem::path const& data,
    std::vector<std::string> const& more_arguments, std::filesystem::path const& program)
{
    auto const executable = program.empty() ? std::string(VX_SERVER_PROGRAM) : program.string();
    std::vector<std::string> arguments { executable, "--content", content.string(), "--data", data.string() };
    arguments.insert(arguments.end(), more_arguments.begin(), more_arguments.end());
    // These pointers lead into the strings of arguments, which must not change or go away before
    // execv.
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0)
        throw std::runtime_error("cannot make a pipe");
    m_pid = fork();
    if (m_pid == 0) {
        dup2(pipe_ends[1], STDOUT_FILENO);
        close(pipe_ends[0]);
        close(pipe_ends[1]);
        execv(executable.c_str(), argv.data());
        // Reached when execv fails; _exit leaves out the exit handlers and stdio buffers inherited
        // from the parent.
        _exit(127);
    }
    // With a write end still open here, read would never see the end of output from a child that
    // died silently.
    close(pipe_ends[1]);
    // Blocks until the program has bound its port and said so.
    char c = 0;
    while (read(pipe_ends[0], &c, 1) == 1 && c != '\n')
        m_first_line.push_back(c);
    close(pipe_ends[0]);
}

ServerProcess::~ServerProcess()
{
    if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
}

std::string ServerProcess::base_url() const
{
    auto space = m_first_line.find(' ');
    return space == std::string::npos ? "" : m_first_line.substr(space + 1);
}

void ServerProcess::signal(int number)
{
    kill(m_pid, number);
}

int ServerProcess::wait()
{
    int status = 0;
    waitpid(m_pid, &status, 0);
    m_pid = -1;
    return status;
}
