#pragma once

#include "platform/social/SocialSession.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vx {

// The social network as the app uses it: sign-in, graph requests, photo upload and the
// app-request (invitation) dialog. Every callback runs later on the main loop.
class SocialService {
public:
    using SignInDone = std::function<void(std::optional<SocialSession> session, std::string const& error)>;
    using GraphDone = std::function<void(std::optional<nlohmann::json> reply, std::string const& error)>;
    // How an invitation ended: sent, cancelled by the user, or failed (`error` says why).
    enum class RequestEnd { Sent, Cancelled, Failed };
    using RequestDone = std::function<void(RequestEnd end, std::string const& error)>;
    // How a permission request ended: the user went through it, or shut it.
    enum class PermissionEnd { Completed, Cancelled };
    using PermissionDone = std::function<void(PermissionEnd end)>;
    // Told the address of a page that waits for its answer (the sign-in, a permission request,
    // the invitation) when no browser could be opened on it, and the empty text once that page
    // waits no more (answered by hand, reopened or given up).
    using PageUnopened = std::function<void(std::string const& address)>;

    struct Photo {
        std::string jpeg;
        std::vector<std::pair<std::string, std::string>> fields;
    };

    virtual ~SocialService() = default;

    // True for a phone's own social SDK, false for the web sign-in of the desktop.
    virtual bool native() const = 0;
    // The open session, also one kept from an earlier run, while its token has not lapsed. The
    // network may still have revoked it: a graph request answered 401 forgets it.
    virtual std::optional<SocialSession> session() const = 0;
    // Forgets the session on this device, the kept one included; the account stays as it is.
    virtual void sign_out() = 0;
    // permissions: comma-separated, as "email,publish_actions,user_friends".
    virtual void sign_in(std::string const& permissions, SignInDone done) = 0;
    // A graph path such as "/me/friends"; fields may be empty. The reply is the graph's JSON.
    virtual void graph(std::string const& path, std::string const& fields, GraphDone done) = 0;
    virtual void post_photo(std::string const& path, Photo photo, GraphDone done) = 0;
    virtual void app_request(
        std::string const& to, std::string const& message, std::string const& title, RequestDone done)
        = 0;
    // Asks the signed-in user for one more permission, such as "publish_actions". Completed
    // says only that the request ran to its end, not that the permission was ticked.
    virtual void request_permission(std::string const& permission, PermissionDone done) = 0;

    // With a handler, a page no browser could be opened on keeps waiting for its answer, so the
    // user can open its address by hand; without one it ends at once as failed. A phone's SDK
    // opens no pages.
    virtual void set_page_unopened(PageUnopened handler) = 0;
    // Hands the waiting page to the browser again; false when none takes it or nothing waits.
    virtual bool reopen_page() = 0;
    // Gives the waiting page up: the sign-in or permission request ends declined, the
    // invitation cancelled. Nothing happens when no page waits.
    virtual void abandon_page() = 0;
};

}
