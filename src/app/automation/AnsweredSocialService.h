#pragma once

#include "platform/social/SocialService.h"

#include <functional>

// The social service with word of its browser pages: the sign-in, a permission request and the
// invitation dialog each open a page, and once the service has the page's answer (or gave up on
// it) `answered` runs, before the caller hears of the outcome. The automation channel uses this to
// tell a page still waiting for a browser from one already dealt with.
class AnsweredSocialService final : public vx::SocialService {
public:
    AnsweredSocialService(vx::SocialService& service, std::function<void()> answered);

    bool native() const override;
    std::optional<vx::SocialSession> session() const override;
    void sign_out() override;
    void sign_in(std::string const& permissions, SignInDone done) override;
    void graph(std::string const& path, std::string const& fields, GraphDone done) override;
    void post_photo(std::string const& path, Photo photo, GraphDone done) override;
    void app_request(
        std::string const& to, std::string const& message, std::string const& title, RequestDone done) override;
    void request_permission(std::string const& permission, PermissionDone done) override;
    void set_page_unopened(PageUnopened handler) override;
    bool reopen_page() override;
    void abandon_page() override;

private:
    vx::SocialService& m_service;
    std::function<void()> m_answered;
};
