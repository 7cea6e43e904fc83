#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

// The calls that spend or grant coins. Each carries a request id, the same on every retry of one
// user action, so a server that knows the id answers a retry with the first attempt's answer
// instead of paying twice or refusing. When a retry is refused all the same, the first attempt may
// have gone through unseen: the user's record is fetched again, so the balance and what is owned
// on screen are the server's.
class PayingCall {
public:
    static bool is_paying(std::string const& url);
    // Gives `params` a fresh "request_id" (32 lower-case hexadecimal digits) unless it has one.
    static void add_request_id(nlohmann::json& params);
    // A retry of a paying call was refused: fetch the user's record again, then tell `reloaded`.
    static void refused_on_retry(std::string const& url);

    // Told once the user's record holds the server's data again; the menu redraws from it.
    static std::function<void()> reloaded;

    static void reset();
};
