#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

// The calls that spend or grant coins (Network::is_paying). Each carries a request id, the same on
// every retry of one user action, so a server that knows the id answers a retry with the first
// attempt's answer instead of paying twice or refusing. When a retry is refused all the same, the
// user's record is fetched again and taken here.
class PayingCall {
public:
    // Gives `params` a fresh "request_id" (32 lower-case hexadecimal digits) unless it has one.
    static void add_request_id(nlohmann::json& params);
    // The user's record fetched again after a refused retry: its balance and ownership replace
    // the user's, then `reloaded` is told.
    static void take_record(nlohmann::json const& data);

    // Told once the user's record holds the server's data again; the menu redraws from it.
    static std::function<void()> reloaded;

    static void reset();
};
