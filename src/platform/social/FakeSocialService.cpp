/*
 * Plays a social network from scripted values and logs the requests made of it, so a test can run
 * sign-in, graph and invitation flows without a network or browser. Graph and photo requests look
 * their answer up by path and post it to the loop. Sign-in, invitations and permission requests go
 * through answer_page, which posts the scripted answer or parks it as the one waiting page. A
 * parked page leaves by reopen_page or abandon_page, which post its answer or its refusal.
 */
#include "platform/social/FakeSocialService.h"

#include "platform/core/MainLoop.h"

namespace vx {

FakeSocialService::FakeSocialService(MainLoop& loop)
    : m_loop(loop)
{
}

void FakeSocialService::sign_in(std::string const& permissions, SignInDone done)
{
    m_calls.push_back({ "sign_in", {}, permissions });
    answer_page(
        "sign_in",
        [this, done] {
            // Read when the loop runs this, not when sign_in is called, so a result scripted in
            // between still counts. A declined sign-in leaves the open session as it was.
            auto result = m_sign_in_result;
            if (result)
                m_session = result;
            done(result, result ? std::string() : "sign-in declined");
        },
        [done] { done(std::nullopt, "sign-in: no browser could be opened"); });
}

void FakeSocialService::sign_out()
{
    m_calls.push_back({ "sign_out", {}, {} });
    m_session.reset();
}

void FakeSocialService::graph(std::string const& path, std::string const& fields, GraphDone done)
{
    m_calls.push_back({ "graph", path, fields });
    // A revocation is spent on one graph request: that one fails whatever reply is scripted for
    // its path, and later ones use the table again.
    if (m_revoked) {
        m_revoked = false;
        m_session.reset();
        m_loop.post([done] { done(std::nullopt, "a valid bearer access token is required"); });
        return;
    }
    auto it = m_replies.find(path);
    // The reply is copied before posting, so scripting the path anew does not change an answer
    // already on its way.
    std::optional<nlohmann::json> reply;
    if (it != m_replies.end())
        reply = it->second;
    m_loop.post([done, reply] { done(reply, reply ? std::string() : "no scripted reply"); });
}

void FakeSocialService::post_photo(std::string const& path, Photo photo, GraphDone done)
{
    m_calls.push_back({ "post_photo", path, {} });
    m_photos.push_back(std::move(photo));
    auto it = m_replies.find(path);
    std::optional<nlohmann::json> reply;
    if (it != m_replies.end())
        reply = it->second;
    m_loop.post([done, reply] { done(reply, reply ? std::string() : "no scripted reply"); });
}

void FakeSocialService::app_request(
    std::string const& to, std::string const& message, std::string const&, RequestDone done)
{
    m_calls.push_back({ "app_request", to, message });
    answer_page(
        "app_request", [this, done] { done(m_request_end, m_request_error); },
        [done] { done(RequestEnd::Cancelled, "invitation: no browser could be opened"); });
}

void FakeSocialService::request_permission(std::string const& permission, PermissionDone done)
{
    m_calls.push_back({ "request_permission", {}, permission });
    answer_page(
        "request_permission",
        [this, done, permission] {
            // A completed request with no session open grants nothing, yet still reports
            // Completed.
            if (m_permission_end == PermissionEnd::Completed && m_session)
                m_session->granted.insert(permission);
            done(m_permission_end);
        },
        [done] { done(PermissionEnd::Cancelled); });
}

void FakeSocialService::set_request_result(RequestEnd end, std::string error)
{
    m_request_end = end;
    m_request_error = std::move(error);
}

void FakeSocialService::answer_page(
    std::string const& what, std::function<void()> answer, std::function<void()> abandoned)
{
    if (m_browser_opens) {
        m_loop.post(std::move(answer));
        return;
    }
    m_waiting_page = "fake://page/" + what;
    m_waiting_answer = std::move(answer);
    m_waiting_abandoned = std::move(abandoned);
    if (m_page_unopened)
        m_loop.post([handler = m_page_unopened, address = m_waiting_page] { handler(address); });
    else
        abandon_page();
}

bool FakeSocialService::reopen_page()
{
    // An empty address is the mark that nothing waits, so both ways out clear it and a page cannot
    // be answered twice.
    if (m_waiting_page.empty() || !m_browser_opens)
        return false;
    m_waiting_page.clear();
    m_waiting_abandoned = {};
    withdraw_report();
    m_loop.post(std::move(m_waiting_answer));
    return true;
}

void FakeSocialService::abandon_page()
{
    if (m_waiting_page.empty())
        return;
    m_waiting_page.clear();
    m_waiting_answer = {};
    withdraw_report();
    m_loop.post(std::move(m_waiting_abandoned));
}

void FakeSocialService::withdraw_report()
{
    if (m_page_unopened)
        m_loop.post([handler = m_page_unopened] { handler({}); });
}

}
