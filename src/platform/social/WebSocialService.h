#pragma once

#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResult.h"
#include "platform/social/LoopbackRedirect.h"
#include "platform/social/SocialService.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace vx {

class HttpTransport;
class KeyValueStore;
class LinkOpener;
class MainLoop;

// The desktop's social network: OAuth 2.0 for a native app in the user's own browser
// (authorization code with PKCE S256, a state check, a loopback redirect), then bearer-token
// graph requests. With a store, the session is kept there for the next runs while its token
// lasts, as the phones' social libraries keep theirs.
class WebSocialService final : public SocialService {
public:
    // Where a kept session lies in the store: area and key.
    static constexpr char const* STORE_AREA = "social";
    static constexpr char const* STORE_KEY = "session";

    struct Options {
        std::string app_id;
        // Base of the sign-in pages ("oauth/authorize", "oauth/token", "dialog/apprequests"), ending in "/".
        std::string auth_url;
        // Base of the graph paths, ending in "/".
        std::string graph_url;
        // Keeps the session between runs; null keeps it for this run only. The store's file must
        // be the user's alone: it holds the access token.
        KeyValueStore* store { nullptr };
        // Wall-clock milliseconds since 1970, which the token's lapse is told by; the system's
        // clock when empty.
        std::function<std::int64_t()> wall_clock_ms {};
    };

    WebSocialService(MainLoop& loop, HttpTransport& transport, LinkOpener& browser, Options options);
    ~WebSocialService() override;

    bool native() const override { return false; }
    std::optional<SocialSession> session() const override;
    void sign_out() override;
    void sign_in(std::string const& permissions, SignInDone done) override;
    void graph(std::string const& path, std::string const& fields, GraphDone done) override;
    void post_photo(std::string const& path, Photo photo, GraphDone done) override;
    void app_request(
        std::string const& to, std::string const& message, std::string const& title, RequestDone done) override;
    // A fresh consent round trip asking for what is granted already plus `permission`.
    void request_permission(std::string const& permission, PermissionDone done) override;
    void set_page_unopened(PageUnopened handler) override { m_page_unopened = std::move(handler); }
    bool reopen_page() override;
    void abandon_page() override;

private:
    // Hands the page of the round trip just begun to the browser; `abandoned` ends that round
    // trip with its "no" when no browser takes the page and nobody is told, or when it is given up.
    void open_page(std::string const& address, std::function<void()> abandoned);
    // The round trip has its answer: its page waits no longer.
    void page_answered();
    // The handler hears that the page it was told of needs no one to open it any more.
    void withdraw_report();
    void redeem(std::string const& code, std::string const& verifier, std::string const& redirect_uri, SignInDone done);
    void finish_graph(HttpResult result, std::string const& token, GraphDone const& done);
    // Sends a graph request with the session's token as its bearer.
    void send_graph(HttpRequest request, GraphDone done);
    void keep_session();
    void restore_session();
    std::int64_t now_ms() const;
    std::string graph_address(std::string const& path) const;

    MainLoop& m_loop;
    HttpTransport& m_transport;
    LinkOpener& m_browser;
    Options m_options;
    std::optional<SocialSession> m_session;
    // One browser round trip at a time: a new one replaces the listener of the last.
    std::unique_ptr<LoopbackRedirect> m_redirect;
    std::string m_page;
    std::function<void()> m_abandoned;
    PageUnopened m_page_unopened;
    bool m_page_reported { false };
};

}
