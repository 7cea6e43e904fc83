#pragma once

#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace vx {

class OptionsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// vexamo-server --content DIR --data DIR [--listen HOST:PORT] [--seed FILE] [--database URL]
//               [--session-key FILE] [--store-key FILE] [--trusted-proxy ADDRESS]...
class ServerOptions {
public:
    static constexpr char const* USAGE = "usage: vexamo-server --content DIR --data DIR [--listen HOST:PORT] "
                                         "[--seed FILE] [--database postgresql://...] [--session-key FILE] "
                                         "[--store-key FILE] [--trusted-proxy ADDRESS]...";

    std::filesystem::path content;
    std::filesystem::path data;
    // The social stand-in's demo users. When not given, CONTENT/social/seed.json if there is one,
    // else none: the social network is empty, and nothing else needs it.
    std::filesystem::path seed;
    // A postgresql:// URL shared by several processes; empty: DATA/backend.sqlite.
    std::string database;
    // What game-session secrets are derived from, the same for every process on one database;
    // DATA/session.key unless given.
    std::filesystem::path session_key;
    // What the store stand-in signs its receipts with and the game server checks them by, the
    // same for every process on one database; DATA/store.key unless given.
    std::filesystem::path store_key;
    // Load balancers whose X-Forwarded-For names the client; nobody else's is believed.
    std::set<std::string> trusted_proxies;
    // Loopback only: the app speaks plain HTTP to no other host.
    std::string host = "127.0.0.1";
    int port = 0;

    static ServerOptions parse(std::vector<std::string> const& arguments);
};

}
