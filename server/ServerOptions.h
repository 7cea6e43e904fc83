#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace vx {

class OptionsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// vexamo-server --content DIR --data DIR [--listen HOST:PORT] [--seed FILE]
class ServerOptions {
public:
    static constexpr char const* USAGE
        = "usage: vexamo-server --content DIR --data DIR [--listen HOST:PORT] [--seed FILE]";

    std::filesystem::path content;
    std::filesystem::path data;
    // The social stand-in's demo users; CONTENT/social/seed.json unless given.
    std::filesystem::path seed;
    // Loopback only: the app speaks plain HTTP to no other host.
    std::string host = "127.0.0.1";
    int port = 0;

    static ServerOptions parse(std::vector<std::string> const& arguments);
};

}
