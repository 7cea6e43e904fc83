/*
 * Wraps another social service and reports when a dialogue with the user has been answered.
 * Sign-in, app requests and permission requests get a callback that runs the answered hook first
 * and then the caller's own. Everything else, graph calls and photo posts included, is passed
 * straight on. The wrapped service is held by reference and must outlive this object.
 */
#include "app/automation/AnsweredSocialService.h"

// The hook is called without a check, so it must not be empty.
AnsweredSocialService::AnsweredSocialService(vx::SocialService& service, std::function<void()> answered)
    : m_service(service)
    , m_answered(std::move(answered))
{
}

bool AnsweredSocialService::native() const
{
    return m_service.native();
}

std::optional<vx::SocialSession> AnsweredSocialService::session() const
{
    return m_service.session();
}

void AnsweredSocialService::sign_out()
{
    m_service.sign_out();
}

void AnsweredSocialService::sign_in(std::string const& permissions, SignInDone done)
{
    // The hook is copied into the callback instead of being reached through this object, so a late
    // answer does not depend on the wrapper still existing.
    m_service.sign_in(permissions, [answered = m_answered, done](auto session, std::string const& error) {
        answered();
        done(std::move(session), error);
    });
}

void AnsweredSocialService::graph(std::string const& path, std::string const& fields, GraphDone done)
{
    m_service.graph(path, fields, std::move(done));
}

void AnsweredSocialService::post_photo(std::string const& path, Photo photo, GraphDone done)
{
    m_service.post_photo(path, std::move(photo), std::move(done));
}

void AnsweredSocialService::app_request(
    std::string const& to, std::string const& message, std::string const& title, RequestDone done)
{
    m_service.app_request(to, message, title, [answered = m_answered, done](RequestEnd end, std::string const& error) {
        answered();
        done(end, error);
    });
}

void AnsweredSocialService::request_permission(std::string const& permission, PermissionDone done)
{
    m_service.request_permission(permission, [answered = m_answered, done](PermissionEnd end) {
        answered();
        done(end);
    });
}

void AnsweredSocialService::set_page_unopened(PageUnopened handler)
{
    m_service.set_page_unopened(std::move(handler));
}

bool AnsweredSocialService::reopen_page()
{
    return m_service.reopen_page();
}

void AnsweredSocialService::abandon_page()
{
    m_service.abandon_page();
}
