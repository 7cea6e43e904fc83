#include "platform/social/WebSocialService.h"

#include "platform/codec/FormEncoding.h"
#include "platform/codec/Hmac.h"
#include "platform/codec/Tokens.h"
#include "platform/core/Json.h"
#include "platform/core/MainLoop.h"
#include "platform/device/LinkOpener.h"
#include "platform/net/HttpTransport.h"

namespace vx {

namespace {

// The dialog's error code when the user closed it unsent.
constexpr char const* USER_CANCELLED = "4201";

std::string query_of(std::vector<FormField> const& fields)
{
    return FormEncoding::encode(fields);
}

std::string value_of(std::map<std::string, std::string> const& query, std::string const& name)
{
    auto it = query.find(name);
    return it == query.end() ? std::string() : it->second;
}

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
}

WebSocialService::~WebSocialService() = default;

void WebSocialService::sign_in(std::string const& permissions, SignInDone done)
{
    auto verifier = Tokens::random_hex(32);
    auto state = Tokens::random_hex(16);
    // The listener's callback may replace m_redirect, so it holds what it needs by value.
    m_redirect = std::make_unique<LoopbackRedirect>(m_loop, [this, verifier, state, done](auto const& query) {
        auto redirect_uri = m_redirect->uri();
        page_answered();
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
    m_transport.send(std::move(request), [this, done](HttpResult result) {
        auto reply = result.replied ? Json::parse(result.body) : std::nullopt;
        if (!result.ok() || !reply || Json::text(*reply, "access_token").empty()) {
            auto reason = reply ? Json::text(*reply, "error") : result.error;
            done(std::nullopt, "sign-in: the token exchange failed" + (reason.empty() ? std::string() : ": " + reason));
            return;
        }
        m_session = SocialSession { Json::text(*reply, "user_id"), Json::text(*reply, "access_token"),
            split_list(Json::text(*reply, "granted_scopes")) };
        done(m_session, {});
    });
}

std::string WebSocialService::graph_address(std::string const& path) const
{
    return m_options.graph_url + (path.starts_with('/') ? path.substr(1) : path);
}

void WebSocialService::finish_graph(HttpResult result, GraphDone const& done) const
{
    auto reply = result.replied ? Json::parse(result.body) : std::nullopt;
    if (result.ok() && reply) {
        done(std::move(reply), {});
        return;
    }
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
    if (!m_session) {
        m_loop.post([done] { done(std::nullopt, "graph: not signed in"); });
        return;
    }
    auto address = graph_address(path);
    if (!fields.empty())
        address += "?" + query_of({ { "fields", fields } });
    auto request = HttpRequest::get(address);
    request.headers.emplace_back("Authorization", "Bearer " + m_session->access_token);
    m_transport.send(std::move(request), [this, done](HttpResult result) { finish_graph(std::move(result), done); });
}

void WebSocialService::post_photo(std::string const& path, Photo photo, GraphDone done)
{
    if (!m_session) {
        m_loop.post([done] { done(std::nullopt, "graph: not signed in"); });
        return;
    }
    std::vector<MultipartPart> parts;
    for (auto& [name, value] : photo.fields)
        parts.push_back({ name, value, {}, {} });
    parts.push_back({ "image", std::move(photo.jpeg), "emoji.jpg", "image/jpeg" });
    auto request = HttpRequest::post_multipart(graph_address(path), std::move(parts));
    request.headers.emplace_back("Authorization", "Bearer " + m_session->access_token);
    m_transport.send(std::move(request), [this, done](HttpResult result) { finish_graph(std::move(result), done); });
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
        if (value_of(query, "error_code") == USER_CANCELLED) {
            done(RequestEnd::Cancelled, value_of(query, "error_message"));
            return;
        }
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
    withdraw_report();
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
    withdraw_report();
    return true;
}

void WebSocialService::abandon_page()
{
    if (m_page.empty())
        return;
    auto abandoned = std::move(m_abandoned);
    page_answered();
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
    if (!m_page_reported)
        return;
    m_page_reported = false;
    m_loop.post([handler = m_page_unopened] { handler({}); });
}

void WebSocialService::request_permission(std::string const& permission, PermissionDone done)
{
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
