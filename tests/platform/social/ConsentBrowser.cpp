/*
 * Plays the user's part in sign-in and invitation round trips over blocking HTTP. open records the
 * address, applies the test's switches and passes the path to consent or invitation. Both load a
 * page, post the answer with the page's hidden value and hand the redirect to follow, which calls
 * the app's listener. The cookie from a consent goes out with later invitations, so a sign-in has
 * to come first for them to carry it.
 */
#include "ConsentBrowser.h"

#include "platform/codec/FormEncoding.h"

#include <httplib.h>

namespace {

// Matches the attributes in exactly this order and spacing. The value comes back as written in the
// page, and a missing field gives an empty string.
std::string hidden_value(std::string const& page, std::string const& name)
{
    auto marker = "name=\"" + name + "\" value=\"";
    auto at = page.find(marker);
    if (at == std::string::npos)
        return {};
    at += marker.size();
    return page.substr(at, page.find('"', at) - at);
}

// "http://host:port/path?query" into the origin and the rest.
std::pair<std::string, std::string> split(std::string const& url)
{
    auto slash = url.find('/', url.find("://") + 3);
    if (slash == std::string::npos)
        return { url, "/" };
    return { url.substr(0, slash), url.substr(slash) };
}

}

ConsentBrowser::ConsentBrowser(std::string base_url)
    : m_base_url(std::move(base_url))
{
}

bool ConsentBrowser::open(std::string const& url)
{
    // Recorded before the checks, so opened() also lists addresses that were refused.
    m_opened.push_back(url);
    m_trouble.clear();
    if (missing) {
        m_trouble = "no browser on the device";
        return false;
    }
    if (!url.starts_with(m_base_url)) {
        m_trouble = "not a page of the back end: " + url;
        return false;
    }
    // The page counts as opened, but no request is made, so the app gets no answer.
    if (walk_away)
        return true;
    auto target = split(url).second;
    if (target.starts_with("/social/oauth/authorize?"))
        return consent(target);
    if (target.starts_with("/social/dialog/apprequests?"))
        return invitation(target);
    m_trouble = "no page the browser double knows: " + url;
    return false;
}

bool ConsentBrowser::consent(std::string const& target)
{
    httplib::Client http(split(m_base_url).first);
    auto page = http.Get(target);
    // The client does not follow redirects by itself, so a 302 shows up here as a status.
    if (!page || page->status != 200) {
        m_trouble = "the consent page did not load";
        return page && page->status == 302 && follow(page->get_header_value("Location"));
    }
    std::vector<vx::FormField> form { { "request", hidden_value(page->body, "request") }, { "user", user },
        { "decision", allow ? "allow" : "deny" } };
    // The field name repeats, once per ticked permission.
    for (auto const& permission : permissions)
        form.push_back({ "permission", permission });
    auto decided
        = http.Post("/social/oauth/authorize", vx::FormEncoding::encode(form), "application/x-www-form-urlencoded");
    if (!decided || decided->status != 302) {
        m_trouble = "the consent form was refused";
        return false;
    }
    // Keeps the name=value part: "sid=7; Path=/" becomes "sid=7". Without a new cookie the old one
    // stays.
    if (auto cookie = decided->get_header_value("Set-Cookie"); !cookie.empty())
        m_cookie = cookie.substr(0, cookie.find(';'));
    return follow(decided->get_header_value("Location"));
}

bool ConsentBrowser::invitation(std::string const& target)
{
    httplib::Client http(split(m_base_url).first);
    auto page = http.Get(target, { { "Cookie", m_cookie } });
    if (page && page->status == 302)
        return follow(page->get_header_value("Location"));
    if (!page || page->status != 200) {
        m_trouble = "the invitation page did not load";
        return false;
    }
    std::vector<vx::FormField> form { { "dialog", hidden_value(page->body, "dialog") },
        { "decision", send_invitation ? "send" : "cancel" } };
    auto decided = http.Post("/social/dialog/apprequests", { { "Cookie", m_cookie } }, vx::FormEncoding::encode(form),
        "application/x-www-form-urlencoded");
    if (!decided || decided->status != 302) {
        m_trouble = "the invitation form was refused";
        return false;
    }
    return follow(decided->get_header_value("Location"));
}

bool ConsentBrowser::follow(std::string const& location)
{
    // The address must be absolute, since its origin is the listener to call.
    auto [origin, target] = split(location);
    httplib::Client listener(origin);
    auto done = listener.Get(target);
    if (!done || done->status != 200) {
        m_trouble = "the app's listener did not answer at " + location;
        return false;
    }
    return true;
}
