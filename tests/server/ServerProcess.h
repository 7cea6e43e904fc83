#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

// The real vexamo-server program as a child process.
class ServerProcess {
public:
    // program: another build of vexamo-server than this one's, when not empty.
    ServerProcess(std::filesystem::path const& content, std::filesystem::path const& data,
        std::vector<std::string> const& more_arguments = {}, std::filesystem::path const& program = {});
    ~ServerProcess();
    ServerProcess(ServerProcess const&) = delete;
    ServerProcess& operator=(ServerProcess const&) = delete;

    // The program's first line of output, "listening http://HOST:PORT/".
    std::string const& first_line() const { return m_first_line; }
    std::string base_url() const;
    void signal(int number);
    // The exit status as waitpid gives it.
    int wait();

private:
    pid_t m_pid { -1 };
    std::string m_first_line;
};
