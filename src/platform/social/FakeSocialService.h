#pragma once

#include "platform/social/SocialService.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vx {

class MainLoop;

// Test double: a scripted social network. Graph replies come from a table by path; every
// callback is posted to the loop like a real service's.
class FakeSocialService final : public SocialService {
public:
    explicit FakeSocialService(MainLoop& loop);

    bool native() const override { return m_native; }
    std::optional<SocialSession> session() const override { return m_session; }
    void sign_out() override;
    void sign_in(std::string const& permissions, SignInDone done) override;
    void graph(std::string const& path, std::string const& fields, GraphDone done) override;
    void post_photo(std::string const& path, Photo photo, GraphDone done) override;
    void app_request(
        std::string const& to, std::string const& message, std::string const& title, RequestDone done) override;
    void request_permission(std::string const& permission, PermissionDone done) override;
    void set_page_unopened(PageUnopened handler) override { m_page_unopened = std::move(handler); }
    bool reopen_page() override;
    void abandon_page() override;

    void set_native(bool native) { m_native = native; }
    void set_session(std::optional<SocialSession> session) { m_session = std::move(session); }
    // The network revokes the session's token: the next graph request is answered 401 and the
    // session is forgotten, as the web service does.
    void revoke() { m_revoked = true; }
    // What the next sign-in gives: a session, or nullopt for a declined one.
    void set_sign_in_result(std::optional<SocialSession> session) { m_sign_in_result = std::move(session); }
    // A path without a reply answers with an error.
    void set_graph_reply(std::string const& path, nlohmann::json reply) { m_replies[path] = std::move(reply); }
    void set_request_result(RequestEnd end, std::string error = {});
    // False: the sign-in, permission and invitation pages find no browser; each waits (its
    // address "fake://page/<what>" told to the handler) until a reopened page finds one, which
    // gives the scripted answer, or the page is given up.
    void set_browser_opens(bool opens) { m_browser_opens = opens; }
    // The address of the page waiting for a browser; empty when none waits.
    std::string const& waiting_page() const { return m_waiting_page; }
    // How the next permission requests end.
    void set_permission_end(PermissionEnd end) { m_permission_end = end; }

    struct Call {
        std::string what;
        std::string path;
        std::string fields;
    };
    std::vector<Call> const& calls() const { return m_calls; }
    std::vector<Photo> const& photos() const { return m_photos; }

private:
    MainLoop& m_loop;
    bool m_native { false };
    bool m_revoked { false };
    std::optional<SocialSession> m_session;
    std::optional<SocialSession> m_sign_in_result;
    std::map<std::string, nlohmann::json> m_replies;
    // Answers `answer` later, or, without a browser, once the waiting page is reopened or
    // (with `abandoned`) given up.
    void answer_page(std::string const& what, std::function<void()> answer, std::function<void()> abandoned);
    void withdraw_report();

    RequestEnd m_request_end { RequestEnd::Sent };
    std::string m_request_error;
    PermissionEnd m_permission_end { PermissionEnd::Completed };
    std::vector<Call> m_calls;
    std::vector<Photo> m_photos;
    bool m_browser_opens { true };
    PageUnopened m_page_unopened;
    std::string m_waiting_page;
    std::function<void()> m_waiting_answer;
    std::function<void()> m_waiting_abandoned;
};

}
