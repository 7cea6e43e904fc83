#pragma once

#include "server/SocialGraph.h"
#include "server/SocialSeed.h"
#include "server/SocialTickets.h"

#include "server/Calendar.h"
#include "server/HttpRoutes.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <set>
#include <string>

namespace vx {

// The social network as the app meets it on the desktop: OAuth 2.0 for a native app
// (authorization code with PKCE "S256", a state echoed back, loopback redirects only), a consent
// page to pick a demo user and the permissions, bearer-checked graph paths, the app-request
// dialog and photo uploads. Codes, tokens and browser sessions are kept in storage, so every
// server process on one database serves them.
class SocialStandIn final : public SocialGraph {
public:
    // Of each kind, what one client address (a consent page) or one user at one address (codes,
    // tokens, browser sessions, dialogs) may hold at once; more make room among their own only.
    static constexpr std::int64_t MAX_TICKETS_PER_OWNER = 32;
    static constexpr long long CODE_LIFETIME_MS = 10 * 60 * 1000;
    static constexpr long long TOKEN_LIFETIME_MS = 2 * 60 * 60 * 1000;
    static constexpr std::size_t MAX_PHOTO_BYTES = 8 * 1024 * 1024;
    static constexpr char const* COOKIE = "vx_social";

    // Photos go to photo_folder/<user id>/; base_url is this server's address ending in "/".
    // Expiries are wall-clock time, so that every process, and a restarted one, reads them alike.
    SocialStandIn(SocialSeed seed, std::filesystem::path photo_folder, Storage& storage, Calendar const& calendar);

    void set_base_url(std::string base_url) { m_base_url = std::move(base_url); }
    // Adds the routes under "/social/".
    void install(HttpRoutes& routes);
    std::optional<std::string> user_of(std::string const& access_token) override;
    bool is_friend(std::string const& user_id, std::string const& other_id) const override;
    void forget_user(std::string const& user_id) override;

private:
    struct Grant {
        std::string user_id;
        std::set<std::string> permissions;
        long long expires_ms { 0 };
        NLOHMANN_DEFINE_TYPE_INTRUSIVE(Grant, user_id, permissions, expires_ms)
    };
    struct Authorization {
        std::string client_id;
        std::string redirect_uri;
        std::string state;
        std::string challenge;
        std::set<std::string> scope;
        long long expires_ms { 0 };
        NLOHMANN_DEFINE_TYPE_INTRUSIVE(Authorization, client_id, redirect_uri, state, challenge, scope, expires_ms)
    };
    struct Code {
        Authorization authorization;
        Grant grant;
        NLOHMANN_DEFINE_TYPE_INTRUSIVE(Code, authorization, grant)
    };
    struct Dialog {
        std::string user_id;
        std::string to;
        std::string redirect_uri;
        std::string state;
        long long expires_ms { 0 };
        NLOHMANN_DEFINE_TYPE_INTRUSIVE(Dialog, user_id, to, redirect_uri, state, expires_ms)
    };

    void authorize_page(ServerRequest const& request, ServerReply& response);
    void authorize_decision(ServerRequest const& request, ServerReply& response);
    void token(ServerRequest const& request, ServerReply& response);
    void me(ServerRequest const& request, ServerReply& response);
    void friends(ServerRequest const& request, ServerReply& response, bool installed);
    void permissions(ServerRequest const& request, ServerReply& response);
    void photos(ServerRequest const& request, ServerReply& response);
    void picture(ServerRequest const& request, ServerReply& response);
    void dialog_page(ServerRequest const& request, ServerReply& response);
    void dialog_decision(ServerRequest const& request, ServerReply& response);

    std::optional<Grant> bearer(ServerRequest const& request, ServerReply& response);
    std::optional<std::string> browser_user(ServerRequest const& request);
    nlohmann::json user_json(SocialSeed::User const& user, std::string const& fields, bool for_me, Grant const& grant);
    bool is_installed(SocialSeed::User const& user);
    bool is_known_app(std::string const& id) const;
    long long now_ms() const { return m_calendar.now_ms(); }

    SocialSeed m_seed;
    std::filesystem::path m_photo_folder;
    Calendar const& m_calendar;
    std::string m_base_url;
    SocialTickets m_tickets;
};

}
