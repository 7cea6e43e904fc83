#pragma once

#include "platform/device/LinkOpener.h"

#include <string>
#include <vector>

// Stands in for the user's browser on the social network's pages: it loads the page an address
// names, answers it the way the test chose (a demo user, the permissions to leave ticked, allow
// or decline; send or cancel an invitation), and follows the redirect to the app's listener.
// It keeps the social network's cookie between pages, as a browser does.
class ConsentBrowser final : public vx::LinkOpener {
public:
    // base_url: the back end's address, ending in "/".
    explicit ConsentBrowser(std::string base_url);

    bool open(std::string const& url) override;

    std::string user { "100001" };
    std::vector<std::string> permissions { "email", "publish_actions", "user_friends" };
    bool allow { true };
    bool send_invitation { true };
    // The user shuts the browser without answering.
    bool walk_away { false };
    // The device has no browser: nothing opens.
    bool missing { false };

    std::vector<std::string> const& opened() const { return m_opened; }
    // What went wrong on the way, for test messages; empty when every page answered.
    std::string const& trouble() const { return m_trouble; }

private:
    bool consent(std::string const& target);
    bool invitation(std::string const& target);
    bool follow(std::string const& location);

    std::string m_base_url;
    std::string m_cookie;
    std::vector<std::string> m_opened;
    std::string m_trouble;
};
