/*
 * Signs the user in through the browser, then sends graph requests with the token that gave.
 * Sign-in and invitations share one pattern: start a loopback listener, open a page that names the
 * listener's address, and check the state in the query that comes back. A sign-in then trades its
 * code for a token in redeem, which sets and stores the session; a permission request is a sign-in
 * with a longer list. The listener, the page address and the refusal callback describe the current
 * round trip, and beginning another overwrites them.
 */
#include "platform/social/WebSocialService.h"

#include "platform/codec/FormEncoding.h"
#include "platform/codec/Hmac.h"
#include "platform/codec/Tokens.h"
#include "platform/core/Json.h"
#include "platform/core/MainLoop.h"
#include "platform/device/LinkOpener.h"
#include "platform/net/HttpTransport.h"
#include "platform/store/KeyValueStore.h"

#include <chrono>

namespace vx {

namespace {

// The dialog's error code when the user closed it unsent.
constexpr char const* USER_CANCELLED = "4201";
// The graph's answer to a token that is not (or no longer) valid.
constexpr int UNAUTHORIZED = 401;

std::string query_of(std::vector<FormField> const& fields)
{
    return FormEncoding::encode(fields);
}

// A missing parameter reads as empty, so an answer without a state fails the comparison and one
// without an error counts as having none.
std::string value_of(std::map<std::string, std::string> const& query, std::string const& name)
{
    auto it = query.find(name);
    return it == query.end() ? std::string() : it->second;
}

// The comma added at the end flushes the last item. "email, user_friends" gives two items: the
// space after the comma finds an empty item, which is skipped, and the set drops duplicates.
std::set<std::string> split_list(std::string const& text)
{
    std::set<std::string> items;
    std::string item;
    for (char c : text + ",") {
        if (c == ',' || c == ' ') {
            if (!item.empty())
                items.insert(item);
            item.clear();
        } else {
            item += c;
        }
    }
    return items;
}

}

WebSocialService::WebSocialService(MainLoop& loop, HttpTransport& transport, LinkOpener& browser, Options options)
    : m_loop(loop)
    , m_transport(transport)
    , m_browser(browser)
    , m_options(std::move(options))
{
    // Reads the store and the clock from m_options, so it has to come after the member
    // initialisers.
    restore_session();
}

WebSocialService::~WebSocialService() = default;

void WebSocialService::sign_in(std::string const& permissions, SignInDone done)
{
    // The verifier stays in this process until the token exchange, while the page carries only its
    // challenge. A code picked up on its way back is useless without it.
    auto verifier = Tokens::random_hex(32);
    auto state = Tokens::random_hex(16);
    // The listener's callback may replace m_redirect, so it holds what it needs by value.
    m_redirect = std::make_unique<LoopbackRedirect>(m_loop, [this, verifier, state, done](auto const& query) {
        // OAuth wants the token exchange to name the same redirect address as the authorize page,
        // port included, so it is passed on to redeem.
        auto redirect_uri = m_redirect->uri();
        // Ends the wait before any outcome is reported. This drops the stored refusal, so a later
        // abandon_page cannot call done a second time.
        page_answered();
        // Checked before anything else in the query is used: only the page opened for this round
        // trip was given this state, so a stray or forged redirect ends here.
        if (!Hmac::equal_constant_time(value_of(query, "state"), state)) {
            done(std::nullopt, "sign-in: the answer's state does not match the request");
            return;
        }
        if (auto error = value_of(query, "error"); !error.empty()) {
            done(std::nullopt, "sign-in: " + error);
            return;
        }
        redeem(value_of(query, "code"), verifier, redirect_uri, done);
    });
    // Built after the listener exists, because the redirect address contains the port the listener
    // got.
    auto address = m_options.auth_url + "oauth/authorize?"
        + query_of({ { "response_type", "code" }, { "client_id", m_options.app_id },
            { "redirect_uri", m_redirect->uri() }, { "scope", permissions }, { "state", state },
            { "code_challenge", Tokens::pkce_challenge(verifier) }, { "code_challenge_method", "S256" } });
    open_page(address, [done] { done(std::nullopt, "sign-in: no browser could be opened"); });
}

void WebSocialService::redeem(
    std::string const& code, std::string const& verifier, std::string const& redirect_uri, SignInDone done)
{
    auto request = HttpRequest::post(m_options.auth_url + "oauth/token",
        { { "grant_type", "authorization_code" }, { "code", code }, { "client_id", m_options.app_id },
            { "redirect_uri", redirect_uri }, { "code_verifier", verifier } });
    // The session is replaced only when the exchange succeeds; every failure leaves the earlier
    // one open.
    m_transport.send(std::move(request), [this, done](HttpResult result) {
        // The body is parsed whatever the status, since a refusal may carry its reason in "error".
        // Without a readable body the transport's own error is used.
        auto reply = result.replied ? Json::parse(result.body) : std::nullopt;
        if (!result.ok() || !reply || Json::text(*reply, "access_token").empty()) {
            auto reason = reply ? Json::text(*reply, "error") : result.error;
            done(std::nullopt, "sign-in: the token exchange failed" + (reason.empty() ? std::string() : ": " + reason));
            return;
        }
        // The lifetime comes in seconds and is kept as a moment in milliseconds: 3600 becomes now
        // plus 3,600,000. Zero or less is stored as 0, meaning no known lapse.
        auto lifetime_s = Json::integer(*reply, "expires_in");
        m_session = SocialSession { Json::text(*reply, "user_id"), Json::text(*reply, "access_token"),
            split_list(Json::text(*reply, "granted_scopes")), lifetime_s > 0 ? now_ms() + lifetime_s * 1000 : 0 };
        keep_session();
        done(m_session, {});
    });
}

// graph_url ends in "/", so a leading slash is cut to avoid a double one: "/me/friends" and
// "me/friends" give the same address.
std::string WebSocialService::graph_address(std::string const& path) const
{
    return m_options.graph_url + (path.starts_with('/') ? path.substr(1) : path);
}

std::optional<SocialSession> WebSocialService::session() const
{
    // A token whose lapse equals the current moment already counts as lapsed; 0 is exempt.
    // m_session itself stays filled, so code that needs a usable token must ask session() and not
    // m_session.
    if (m_session && m_session->expires_ms != 0 && m_session->expires_ms <= now_ms())
        return std::nullopt;
    return m_session;
}

void WebSocialService::sign_out()
{
    m_session.reset();
    if (m_options.store)
        m_options.store->remove(STORE_AREA, STORE_KEY);
}

std::int64_t WebSocialService::now_ms() const
{
    if (m_options.wall_clock_ms)
        return m_options.wall_clock_ms();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Only a session whose token has a known lapse is kept: one without could never be let go.
void WebSocialService::keep_session()
{
    if (!m_options.store)
        return;
    // Removing the entry also clears what an earlier sign-in kept; otherwise the next run would
    // restore that older session.
    if (m_session->expires_ms == 0)
        return m_options.store->remove(STORE_AREA, STORE_KEY);
    nlohmann::json kept { { "user_id", m_session->user_id }, { "access_token", m_session->access_token },
        { "granted", m_session->granted }, { "expires_ms", m_session->expires_ms } };
    m_options.store->set(STORE_AREA, STORE_KEY, kept.dump());
}

// A kept session that lapsed, or that this version cannot read, is dropped.
void WebSocialService::restore_session()
{
    if (!m_options.store)
        return;
    auto text = m_options.store->get(STORE_AREA, STORE_KEY);
    if (!text)
        return;
    auto kept = Json::parse(*text);
    // Stays at its defaults when the text is not a JSON object. The empty user id then fails the
    // check below, so unreadable and incomplete entries are dropped the same way.
    SocialSession session;
    if (kept && kept->is_object()) {
        session = SocialSession { Json::text(*kept, "user_id"), Json::text(*kept, "access_token"), {},
            Json::integer(*kept, "expires_ms") };
        if (auto const* granted = Json::find(*kept, "granted"); granted && granted->is_array())
            for (auto const& permission : *granted)
                if (permission.is_string())
                    session.granted.insert(permission.get<std::string>());
    }
    if (session.user_id.empty() || session.access_token.empty() || session.expires_ms <= now_ms())
        return m_options.store->remove(STORE_AREA, STORE_KEY);
    m_session = std::move(session);
}

void WebSocialService::send_graph(HttpRequest request, GraphDone done)
{
    // Callers must have checked session() first, as m_session is read unguarded. The token is
    // copied so that finish_graph knows which one this request carried, even if the session
    // changes meanwhile.
    auto token = m_session->access_token;
    request.headers.emplace_back("Authorization", "Bearer " + token);
    m_transport.send(
        std::move(request), [this, token, done](HttpResult result) { finish_graph(std::move(result), token, done); });
}

void WebSocialService::finish_graph(HttpResult result, std::string const& token, GraphDone const& done)
{
    // The network no longer takes the token: the user has to sign in again.
    if (result.replied && result.status == UNAUTHORIZED && m_session && m_session->access_token == token)
        sign_out();
    auto reply = result.replied ? Json::parse(result.body) : std::nullopt;
    if (result.ok() && reply) {
        done(std::move(reply), {});
        return;
    }
    // The graph's own error message takes the place of the transport's error. If the text ends up
    // empty, the status stands in, as in "HTTP status 500", so a failure never arrives without a
    // reason.
    std::string message = result.error;
    if (reply) {
        if (auto const* error = Json::find(*reply, "error"))
            message = Json::text(*error, "message");
    }
    if (message.empty())
        message = "HTTP status " + std::to_string(result.status);
    done(std::nullopt, message);
}

void WebSocialService::graph(std::string const& path, std::string const& fields, GraphDone done)
{
    if (!session()) {
        // Posted and not called directly, so done runs after graph has returned, as callers are
        // promised.
        m_loop.post([done] { done(std::nullopt, "graph: not signed in"); });
        return;
    }
    auto address = graph_address(path);
    if (!fields.empty())
        address += "?" + query_of({ { "fields", fields } });
    send_graph(HttpRequest::get(address), std::move(done));
}

void WebSocialService::post_photo(std::string const& path, Photo photo, GraphDone done)
{
    if (!session()) {
        m_loop.post([done] { done(std::nullopt, "graph: not signed in"); });
        return;
    }
    // Plain form fields have neither file name nor content type; the picture follows them as the
    // part named "image". The photo is owned here, so its bytes are moved, not copied.
    std::vector<MultipartPart> parts;
    for (auto& [name, value] : photo.fields)
        parts.push_back({ name, value, {}, {} });
    parts.push_back({ "image", std::move(photo.jpeg), "emoji.jpg", "image/jpeg" });
    send_graph(HttpRequest::post_multipart(graph_address(path), std::move(parts)), std::move(done));
}

void WebSocialService::app_request(
    std::string const& to, std::string const& message, std::string const& title, RequestDone done)
{
    auto state = Tokens::random_hex(16);
    m_redirect = std::make_unique<LoopbackRedirect>(m_loop, [this, state, done](auto const& query) {
        page_answered();
        if (!Hmac::equal_constant_time(value_of(query, "state"), state)) {
            done(RequestEnd::Failed, "invitation: the answer's state does not match the request");
            return;
        }
        // Has to precede the general error check: a cancellation may carry an error message too
        // and would otherwise be reported as Failed.
        if (value_of(query, "error_code") == USER_CANCELLED) {
            done(RequestEnd::Cancelled, value_of(query, "error_message"));
            return;
        }
        // An answer with neither an error nor a request id also counts as Failed, so Sent is
        // reported only when the dialog names a request.
        if (auto error = value_of(query, "error_message"); !error.empty() || value_of(query, "request").empty()) {
            done(RequestEnd::Failed, error.empty() ? "invitation: no request was sent" : error);
            return;
        }
        done(RequestEnd::Sent, {});
    });
    auto address = m_options.auth_url + "dialog/apprequests?"
        + query_of({ { "app_id", m_options.app_id }, { "to", to }, { "message", message }, { "title", title },
            { "redirect_uri", m_redirect->uri() }, { "state", state } });
    open_page(address, [done] { done(RequestEnd::Cancelled, "invitation: no browser could be opened"); });
}

void WebSocialService::open_page(std::string const& address, std::function<void()> abandoned)
{
    // An earlier page still reported as waiting is withdrawn first, so the handler is not left
    // showing an address that has been replaced.
    withdraw_report();
    // Stored before the browser is tried, because abandon_page below does nothing while m_page is
    // empty.
    m_page = address;
    m_abandoned = std::move(abandoned);
    if (m_browser.open(address))
        return;
    if (!m_page_unopened)
        return abandon_page();
    m_page_reported = true;
    m_loop.post([handler = m_page_unopened, address] { handler(address); });
}

bool WebSocialService::reopen_page()
{
    if (m_page.empty() || !m_browser.open(m_page))
        return false;
    // Only the report is withdrawn. The page, its refusal and the listener stay, since the answer
    // is still to come, and the page can be reopened or abandoned again.
    withdraw_report();
    return true;
}

void WebSocialService::abandon_page()
{
    if (m_page.empty())
        return;
    // Moved out before page_answered, which clears m_abandoned.
    auto abandoned = std::move(m_abandoned);
    page_answered();
    // Dropping the listener means a redirect arriving later from this page can no longer report an
    // answer after the refusal.
    m_redirect.reset();
    m_loop.post(abandoned);
}

void WebSocialService::page_answered()
{
    m_page.clear();
    m_abandoned = {};
    withdraw_report();
}

void WebSocialService::withdraw_report()
{
    // The flag pairs each report with one withdrawal, so the handler gets no empty text for a page
    // it was never told about.
    if (!m_page_reported)
        return;
    m_page_reported = false;
    m_loop.post([handler = m_page_unopened] { handler({}); });
}

void WebSocialService::request_permission(std::string const& permission, PermissionDone done)
{
    // The new session's permissions come from the new answer alone, so those already held are
    // asked for again. With "email" and "user_friends" granted, asking for "publish_actions" gives
    // "publish_actions,email,user_friends"; the comparison keeps a permission already held from
    // appearing twice.
    std::string wanted = permission;
    if (m_session)
        for (auto const& granted : m_session->granted)
            if (granted != permission)
                wanted += "," + granted;
    // A declined consent page keeps the session that was open; either way the request has ended.
    sign_in(wanted, [done](std::optional<SocialSession> session, std::string const&) {
        done(session ? PermissionEnd::Completed : PermissionEnd::Cancelled);
    });
}

}
