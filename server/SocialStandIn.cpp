/*
 * Plays a small social network over HTTP: sign-in with an authorization code and PKCE, profile and
 * friend queries, photo uploads and an invitation dialog. State between requests lives in tickets
 * that expire, each filed under a kind, a key and an owner. A sign-in moves from a pending ticket
 * to a code, and from the code to an access token, while a browser ticket behind a cookie serves
 * the dialog. Users and friendships come from the seed, and photos are files in a folder for each
 * user.
 */
#include "server/SocialStandIn.h"

#include "platform/codec/Tokens.h"
#include "server/ContentFolder.h"
#include "server/FormBody.h"
#include "server/GraphFields.h"
#include "server/PrivateFile.h"

#include "platform/codec/FormEncoding.h"
#include "platform/core/Log.h"
#include "platform/core/ScopeGuard.h"
#include "platform/core/UrlPolicy.h"

#include <limits>

namespace vx {

namespace {

// The only permissions a sign-in may ask for, and also the full list that the permissions route
// reports on.
std::set<std::string> const KNOWN_PERMISSIONS { "public_profile", "email", "publish_actions", "user_friends" };
// Used when a request has no fields variable. Naming email here does not grant it: user_json still
// asks for the permission.
constexpr char const* DEFAULT_ME_FIELDS = "id,name,email,gender";
constexpr char const* DEFAULT_FRIEND_FIELDS = "id,name,gender,installed,picture";

// Escapes the characters that matter in text and in attribute values under either kind of quote,
// so one function serves both places.
std::string html(std::string_view text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out.push_back(c);
        }
    }
    return out;
}

std::set<std::string> split_scope(std::string const& text)
{
    std::set<std::string> scope;
    std::string item;
    // The added comma ends the last item, so no flush is needed after the loop. Commas and spaces
    // both separate, and empty items drop out: "email,,user_friends" gives two.
    for (char c : text + ",") {
        if (c == ',' || c == ' ') {
            if (!item.empty())
                scope.insert(item);
            item.clear();
        } else {
            item.push_back(c);
        }
    }
    return scope;
}

// The result follows the set's sorted order, not the order in which the items were asked for.
std::string join(std::set<std::string> const& items)
{
    std::string out;
    for (auto const& item : items)
        out += (out.empty() ? "" : ",") + item;
    return out;
}

// RFC 8252: a native app receives its code on a loopback address over plain HTTP.
bool is_loopback_redirect(std::string const& uri)
{
    // loopback_refusal tells why an address is refused, so no answer from it means the address is
    // accepted.
    return uri.size() <= 512 && !UrlPolicy::loopback_refusal(uri);
}

std::string with_query(std::string const& uri, std::string const& query)
{
    // A redirect that already has a query is extended with an ampersand; a second question mark
    // would become part of its last value.
    return uri + (uri.find('?') == std::string::npos ? "?" : "&") + query;
}

// `answer_to` is the registered redirect of a page whose form ends there: a browser holds the
// redirect after a form's submission to form-action too, so exactly that origin joins 'self'.
void page(ServerReply& response, int status, std::string const& title, std::string const& body,
    std::string const& answer_to = {})
{
    // Stays empty for pages without such a form, which leaves form-action at 'self' alone.
    auto answer_origin = answer_to.empty() ? std::string() : " " + UrlPolicy::origin_of(answer_to);
    response.status = status;
    // Everything is forbidden but the inline style that the page itself carries; scripts do not
    // run and no other site can frame it.
    response.set_header("Content-Security-Policy",
        "default-src 'none'; style-src 'unsafe-inline'; form-action 'self'" + answer_origin
            + "; frame-ancestors 'none'");
    // The title is escaped here but the body goes in as it is, since it holds markup: callers must
    // pass their own texts through html first.
    response.set_content("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + html(title)
            + "</title><style>body{font-family:sans-serif;max-width:32em;margin:2em auto}</style></head><body><h1>"
            + html(title) + "</h1>" + body + "</body></html>",
        "text/html; charset=utf-8");
}

void json_reply(ServerReply& response, int status, nlohmann::json const& body)
{
    response.status = status;
    // Text that is not UTF-8 would make dump throw; with this handler the bad bytes become
    // replacement characters and the reply still goes out.
    response.set_content(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), "application/json");
}

void graph_error(ServerReply& response, int status, int code, std::string const& message)
{
    json_reply(
        response, status, { { "error", { { "message", message }, { "type", "OAuthException" }, { "code", code } } } });
}

void oauth_error(ServerReply& response, std::string const& error, std::string const& description)
{
    json_reply(response, 400, { { "error", error }, { "error_description", description } });
}

// After a form's POST a browser follows a 302 with a GET, which is how the answer reaches the
// app's redirect address.
void redirect(ServerReply& response, std::string const& location)
{
    response.status = 302;
    response.set_header("Location", location);
}

// A field of a photo upload: a part of its body, else a variable of its query.
std::string upload_field(ServerRequest const& request, std::string const& name)
{
    // A part that is present wins even when it is empty; the query is read only when there is no
    // such part.
    auto const* part = request.part(name);
    return part ? part->content : request.param(name);
}

// An absent field and an empty one look the same to callers. A value over the limit of 1024 ends
// in a FormError, not in a cut text.
std::string form_value(FormBody const& form, std::string const& name)
{
    return form.has(name) ? form.text(name, 1024) : std::string();
}

using FormValues = std::map<std::string, std::string>;

// The named single values of a form, empty when absent; a name given twice is a FormError.
FormValues form_values(FormBody const& form, std::initializer_list<char const*> names)
{
    FormValues values;
    for (auto const* name : names)
        values[name] = form_value(form, name);
    return values;
}

// 32 random bytes, written as 64 hexadecimal digits. Such a text needs no escaping in a URL, a
// cookie or a page.
std::string random_token()
{
    return Tokens::random_hex(32);
}

// Ticket kinds.
constexpr char const* PENDING = "authorize";
// Holds the authorization and the grant between the redirect and the exchange in token, which uses
// it up.
constexpr char const* CODE = "code";
// Holds the grant behind a bearer token; it is looked up on each call and not used up.
constexpr char const* TOKEN = "token";
// Holds the grant behind the cookie, by which the dialog knows its user.
constexpr char const* BROWSER = "browser";
// Holds an invitation that was shown and waits for its answer.
constexpr char const* DIALOG = "dialog";
// Users who signed in through the app; kept for good.
constexpr char const* SIGNED_IN = "signed_in";
// The largest value of the type, so the expiry time is never reached.
constexpr long long FOREVER_MS = std::numeric_limits<long long>::max();

}

SocialStandIn::SocialStandIn(
    SocialSeed seed, std::filesystem::path photo_folder, Storage& storage, Calendar const& calendar)
    : m_seed(std::move(seed))
    , m_photo_folder(std::move(photo_folder))
    , m_calendar(calendar)
    , m_tickets(storage, MAX_TICKETS_PER_OWNER)
{
}

// The handlers capture this, so the object must outlive the routes. The two friend lists share one
// method; its flag picks friends who have the app or those who do not.
void SocialStandIn::install(HttpRoutes& routes)
{
    using Request = ServerRequest;
    using Response = ServerReply;
    routes.get("/social/oauth/authorize", [this](Request const& q, Response& r) { authorize_page(q, r); });
    routes.post("/social/oauth/authorize", [this](Request const& q, Response& r) { authorize_decision(q, r); });
    routes.post("/social/oauth/token", [this](Request const& q, Response& r) { token(q, r); });
    routes.get("/social/me", [this](Request const& q, Response& r) { me(q, r); });
    routes.get("/social/me/friends", [this](Request const& q, Response& r) { friends(q, r, true); });
    routes.get("/social/me/invitable_friends", [this](Request const& q, Response& r) { friends(q, r, false); });
    routes.get("/social/me/permissions", [this](Request const& q, Response& r) { permissions(q, r); });
    routes.post("/social/me/photos", [this](Request const& q, Response& r) { photos(q, r); });
    routes.get_under("/social/picture/", [this](Request const& q, Response& r) { picture(q, r); });
    routes.get("/social/dialog/apprequests", [this](Request const& q, Response& r) { dialog_page(q, r); });
    routes.post("/social/dialog/apprequests", [this](Request const& q, Response& r) { dialog_decision(q, r); });
}

// Whose bound a ticket counts against: a stranger's tickets never make room for theirs.
static std::string owner(std::string const& user_id, std::string const& client)
{
    // User "42" at client C gives "42 from C". Before a user is known the first part is empty, so
    // pending sign-ins are counted by client alone.
    return user_id + " from " + client;
}

bool SocialStandIn::is_known_app(std::string const& id) const
{
    // Without a seed there is no application, and an empty id must not match that.
    return !m_seed.app_id().empty() && id == m_seed.app_id();
}

// First step of a sign-in: checks the app's request, keeps it as a pending ticket and shows a form
// that carries only the ticket's id. Errors found before the redirect is accepted are shown as a
// page; later ones go to the redirect, where the app can read them.
void SocialStandIn::authorize_page(ServerRequest const& request, ServerReply& response)
{
    Authorization authorization;
    authorization.client_id = request.param("client_id");
    authorization.redirect_uri = request.param("redirect_uri");
    // Until the client and its redirect are known good, nothing is sent back to the redirect.
    if (!is_known_app(authorization.client_id))
        return page(response, 400, "Sign-in refused", "<p>Unknown application.</p>");
    if (!is_loopback_redirect(authorization.redirect_uri))
        return page(response, 400, "Sign-in refused", "<p>The redirect address must be a loopback http address.</p>");
    authorization.state = request.param("state");
    authorization.challenge = request.param("code_challenge");
    authorization.scope = split_scope(request.param("scope"));
    // The description and the state are escaped because they may hold any character; the error is
    // one of the fixed codes below. The state goes back so that the app can match the answer to
    // its request.
    auto fail = [&](std::string const& error, std::string const& description) {
        redirect(response,
            with_query(authorization.redirect_uri,
                "error=" + error + "&error_description=" + FormEncoding::escape(description)
                    + "&state=" + FormEncoding::escape(authorization.state)));
    };
    if (request.param("response_type") != "code")
        return fail("unsupported_response_type", "response_type must be code");
    if (authorization.state.empty() || authorization.state.size() > 512)
        return fail("invalid_request", "a state of 1 to 512 characters is required");
    // S256 sends a SHA-256 digest in unpadded base64url: 256 bits at 6 bits a character make 43
    // characters.
    if (request.param("code_challenge_method") != "S256" || authorization.challenge.size() != 43)
        return fail("invalid_request", "a PKCE code_challenge with method S256 is required");
    // A single unknown permission refuses the whole request. An empty scope passes, and
    // public_profile is then all that can be granted.
    for (auto const& permission : authorization.scope) {
        if (!KNOWN_PERMISSIONS.contains(permission))
            return fail("invalid_scope", "unknown permission " + permission);
    }

    auto id = random_token();
    std::string users;
    for (auto const& [user_id, user] : m_seed.users())
        users += "<option value=\"" + html(user_id) + "\">" + html(user.name) + "</option>";
    std::string boxes;
    // Each box starts ticked. A browser sends only ticked boxes, so unticking one is how the user
    // declines that permission.
    for (auto const& permission : authorization.scope)
        boxes += "<p><label><input type=\"checkbox\" name=\"permission\" value=\"" + html(permission) + "\" checked> "
            + html(permission) + "</label></p>";
    authorization.expires_ms = now_ms() + CODE_LIFETIME_MS;
    // Scope, challenge and redirect stay on the server, so the submitted form cannot change what
    // was asked for.
    m_tickets.put(PENDING, id, owner("", request.client()), authorization, authorization.expires_ms, now_ms());
    page(response, 200, "Sign in to Vexamo",
        "<form method=\"post\" action=\"/social/oauth/authorize\"><input type=\"hidden\" name=\"request\" value=\"" + id
            + "\"><p><label>Demo user <select name=\"user\">" + users + "</select></label></p>" + boxes
            + "<p><button name=\"decision\" value=\"allow\">Allow</button> "
              "<button name=\"decision\" value=\"deny\">Decline</button></p></form>",
        authorization.redirect_uri);
}

// Second step of a sign-in: turns the pending ticket and the user's choice into a one-time code
// for the app and a session for the browser.
void SocialStandIn::authorize_decision(ServerRequest const& request, ServerReply& response)
{
    std::optional<FormBody> form;
    FormValues values;
    try {
        form = FormBody::parse(request.body());
        values = form_values(*form, { "request", "user", "decision" });
    } catch (FormError const& error) {
        return page(response, 400, "Sign-in refused", "<p>" + html(error.what()) + "</p>");
    }
    // Taken before the decision is looked at, so a refusal ends the sign-in too and the same form
    // cannot be answered twice.
    auto pending = m_tickets.take(PENDING, values["request"], now_ms());
    if (!pending)
        return page(response, 400, "Sign-in refused", "<p>This sign-in has expired; start again from the app.</p>");
    auto authorization = pending->get<Authorization>();
    auto state = "&state=" + FormEncoding::escape(authorization.state);
    // An unknown user gets the same access_denied as a declined sign-in.
    auto const* user = m_seed.find(values["user"]);
    if (values["decision"] != "allow" || !user)
        return redirect(response, with_query(authorization.redirect_uri, "error=access_denied" + state));

    // public_profile is granted whether or not it was asked for.
    Grant grant { user->id, { "public_profile" }, now_ms() + TOKEN_LIFETIME_MS };
    if (auto it = form->variables().find("permission"); it != form->variables().end()) {
        for (auto const& permission : it->second) {
            // The form can only narrow the scope. If the app asked for email and the form sends
            // email and user_friends, the grant holds public_profile and email.
            if (authorization.scope.contains(permission))
                grant.permissions.insert(permission);
        }
    }
    auto code = random_token();
    auto browser = random_token();
    // The code gets a full lifetime of its own; the time spent on the sign-in page does not
    // shorten it.
    authorization.expires_ms = now_ms() + CODE_LIFETIME_MS;
    m_tickets.put(CODE, code, owner(user->id, request.client()), Code { authorization, grant },
        authorization.expires_ms, now_ms());
    m_tickets.put(BROWSER, browser, owner(user->id, request.client()), grant, grant.expires_ms, now_ms());
    // HttpOnly keeps the value from scripts. SameSite=Lax still lets it travel when a link from
    // elsewhere opens the dialog page, but not with a form posted from another site. The path
    // limits it to these routes.
    response.set_header(
        "Set-Cookie", std::string(COOKIE) + "=" + browser + "; Path=/social/; HttpOnly; SameSite=Lax; Max-Age=7200");
    redirect(response, with_query(authorization.redirect_uri, "code=" + code + state));
}

// Last step of a sign-in: swaps the code for an access token. The grant type is checked before the
// code is taken, so that mistake does not cost the app its code; every later failure does.
void SocialStandIn::token(ServerRequest const& request, ServerReply& response)
{
    FormValues values;
    try {
        values = form_values(
            FormBody::parse(request.body()), { "grant_type", "code", "client_id", "redirect_uri", "code_verifier" });
    } catch (FormError const& error) {
        return oauth_error(response, "invalid_request", error.what());
    }
    if (values["grant_type"] != "authorization_code")
        return oauth_error(response, "unsupported_grant_type", "grant_type must be authorization_code");
    // A code is spent by its first use, right or wrong.
    auto spent = m_tickets.take(CODE, values["code"], now_ms());
    if (!spent)
        return oauth_error(response, "invalid_grant", "unknown, used or expired code");
    auto code = spent->get<Code>();
    auto const& authorization = code.authorization;
    // Both must equal, character for character, what the sign-in was started with.
    if (values["client_id"] != authorization.client_id || values["redirect_uri"] != authorization.redirect_uri)
        return oauth_error(response, "invalid_grant", "client_id or redirect_uri differ from the authorization");
    auto const& verifier = values["code_verifier"];
    // Only the app that began the sign-in knows the verifier whose challenge was stored, so a code
    // picked up by another program is of no use to it. PKCE limits a verifier to 43 to 128
    // characters.
    if (verifier.size() < 43 || verifier.size() > 128 || Tokens::pkce_challenge(verifier) != authorization.challenge)
        return oauth_error(response, "invalid_grant", "code_verifier does not match the code_challenge");

    auto access_token = random_token();
    Grant grant = code.grant;
    // The token's lifetime counts from this exchange, not from the moment the user agreed.
    grant.expires_ms = now_ms() + TOKEN_LIFETIME_MS;
    m_tickets.put(TOKEN, access_token, owner(grant.user_id, request.client()), grant, grant.expires_ms, now_ms());
    // Filed under the user id itself, which is how is_installed finds it; signing in again writes
    // to the same key.
    m_tickets.put(SIGNED_IN, grant.user_id, grant.user_id, true, FOREVER_MS, now_ms());
    // expires_in is in seconds, while the lifetime is kept in milliseconds. granted_scopes tells
    // the app which permissions the user left ticked.
    json_reply(response, 200,
        { { "access_token", access_token }, { "token_type", "bearer" }, { "expires_in", TOKEN_LIFETIME_MS / 1000 },
            { "user_id", grant.user_id }, { "granted_scopes", join(grant.permissions) } });
}

std::optional<std::string> SocialStandIn::user_of(std::string const& access_token)
{
    auto grant = m_tickets.find(TOKEN, access_token, now_ms());
    return grant ? std::optional(grant->get<Grant>().user_id) : std::nullopt;
}

// Answers 401 itself when it finds no grant, so a caller that gets none must return without
// touching the response.
std::optional<SocialStandIn::Grant> SocialStandIn::bearer(ServerRequest const& request, ServerReply& response)
{
    auto header = request.header("Authorization");
    constexpr std::string_view prefix = "Bearer ";
    if (header.starts_with(prefix)) {
        if (auto grant = m_tickets.find(TOKEN, header.substr(prefix.size()), now_ms()))
            return grant->get<Grant>();
    }
    graph_error(response, 401, 190, "a valid bearer access token is required");
    return std::nullopt;
}

// Looking in one user's list is enough because the seed's friendships go both ways. An unknown
// user has no friends.
bool SocialStandIn::is_friend(std::string const& user_id, std::string const& other_id) const
{
    auto const* user = m_seed.find(user_id);
    return user && user_id != other_id && user->friends.contains(other_id);
}

// The mark that the user signed in through the app once stays: it is what the friend lists tell.
void SocialStandIn::forget_user(std::string const& user_id)
{
    m_tickets.drop({ CODE, TOKEN, BROWSER, DIALOG }, owner(user_id, ""));
    // The id becomes a folder name for remove_all, so one that is not a plain name must not get
    // that far.
    if (!ContentFolder::is_plain_name(user_id))
        return;
    std::error_code error;
    // With an error code remove_all does not throw, and a folder that does not exist is no error.
    // The tickets are gone by now, so a failure here is only logged.
    std::filesystem::remove_all(m_photo_folder / user_id, error);
    if (error)
        Log::error("social: the photos of a user who left could not be removed: " + error.message());
}

bool SocialStandIn::is_installed(SocialSeed::User const& user)
{
    // True from the start for users the seed marks as installed, and for others once token has
    // recorded their first sign-in.
    return user.installed || m_tickets.find(SIGNED_IN, user.id, now_ms());
}

// Builds one user's JSON from the requested fields. for_me tells the signed-in user's own record
// from a friend's, and the grant decides whether the email shows.
nlohmann::json SocialStandIn::user_json(
    SocialSeed::User const& user, std::string const& fields, bool for_me, Grant const& grant)
{
    auto parsed = GraphFields::parse(fields);
    // The id is always present, asked for or not, so the loop has nothing to do for it.
    nlohmann::json out = { { "id", user.id } };
    for (auto const& [name, field] : parsed.fields()) {
        if (name == "id") {
            continue;
        } else if (name == "name") {
            out["name"] = user.name;
        } else if (name == "gender") {
            out["gender"] = user.gender;
        } else if (name == "installed") {
            out["installed"] = is_installed(user);
        } else if (name == "email") {
            // Only the signed-in user's own address, and only with the permission.
            if (for_me && grant.permissions.contains("email") && !user.email.empty())
                out["email"] = user.email;
        } else if (name == "picture") {
            // Named apart: a lambda may not capture a structured binding under every compiler we build with.
            auto const& modifiers = field.modifiers;
            auto size = [&](char const* key) {
                auto it = modifiers.find(key);
                auto value = it == modifiers.end() ? std::nullopt : FormBody::parse_integer(it->second);
                // A size that is absent, no integer or outside 1 to 2048 becomes 150: "200" stays
                // 200, while "4096" gives 150.
                return value && *value > 0 && *value <= 2048 ? *value : 150;
            };
            // The size is only reported: the URL is the same for every size, and the picture route
            // sends the stored file as it is.
            nlohmann::json data = { { "url", m_base_url + "social/picture/" + user.id }, { "width", size("width") },
                { "height", size("height") }, { "is_silhouette", user.picture.empty() } };
            if (!field.subfields.empty()) {
                for (auto it = data.begin(); it != data.end();) {
                    // erase returns the element after the removed one, so the iterator moves on
                    // exactly once either way.
                    it = field.subfields.contains(it.key()) ? std::next(it) : data.erase(it);
                }
            }
            out["picture"] = { { "data", data } };
        } else {
            // An unknown name fails the whole request; the routes turn this into a 400.
            throw GraphFieldsError("fields: unknown field " + name);
        }
    }
    return out;
}

void SocialStandIn::me(ServerRequest const& request, ServerReply& response)
{
    auto grant = bearer(request, response);
    if (!grant)
        return;
    // The default stands in only for an absent variable; one that is given but empty goes to the
    // parser as it is.
    auto fields = request.has_param("fields") ? request.param("fields") : DEFAULT_ME_FIELDS;
    try {
        json_reply(response, 200, user_json(*m_seed.find(grant->user_id), fields, true, *grant));
    } catch (GraphFieldsError const& error) {
        graph_error(response, 400, 100, error.what());
    }
}

void SocialStandIn::friends(ServerRequest const& request, ServerReply& response, bool installed)
{
    auto grant = bearer(request, response);
    if (!grant)
        return;
    auto fields = request.has_param("fields") ? request.param("fields") : DEFAULT_FRIEND_FIELDS;
    auto list = nlohmann::json::array();
    try {
        // Without the permission the answer is an empty list with status 200, not an error.
        if (grant->permissions.contains("user_friends")) {
            for (auto const& id : m_seed.find(grant->user_id)->friends) {
                auto const& user = *m_seed.find(id);
                if (is_installed(user) == installed)
                    list.push_back(user_json(user, fields, false, *grant));
            }
        }
    } catch (GraphFieldsError const& error) {
        // The list is sent only after the loop, so an error here replaces it whole.
        return graph_error(response, 400, 100, error.what());
    }
    json_reply(response, 200, { { "data", list } });
}

void SocialStandIn::permissions(ServerRequest const& request, ServerReply& response)
{
    auto grant = bearer(request, response);
    if (!grant)
        return;
    auto list = nlohmann::json::array();
    // Walks the known permissions rather than the grant, so that those not granted appear too, as
    // declined.
    for (auto const& permission : KNOWN_PERMISSIONS) {
        list.push_back({ { "permission", permission },
            { "status", grant->permissions.contains(permission) ? "granted" : "declined" } });
    }
    json_reply(response, 200, { { "data", list } });
}

// Asks for no token, so the URL from user_json can be loaded as a plain image. An unknown user, a
// user without a picture and an unreadable file all give the same 404.
void SocialStandIn::picture(ServerRequest const& request, ServerReply& response)
{
    auto const* user = m_seed.find(request.tail());
    auto bytes = user && !user->picture.empty() ? ContentFolder::read_file(user->picture) : std::nullopt;
    if (!bytes)
        return graph_error(response, 404, 803, "no such picture");
    response.set_content(*bytes, "image/png");
}

// Stores an uploaded image and a JSON file with its texts under the user's folder. All fields are
// checked before anything is written, so a refused upload leaves no files.
void SocialStandIn::photos(ServerRequest const& request, ServerReply& response)
{
    auto grant = bearer(request, response);
    if (!grant)
        return;
    if (!grant->permissions.contains("publish_actions"))
        return graph_error(response, 403, 200, "publishing needs the publish_actions permission");
    auto const* image_part = request.part("image");
    if (!image_part)
        return graph_error(response, 400, 100, "a multipart field \"image\" is required");
    auto const& image = image_part->content;
    // The kind is told by the first bytes of the content, not by a name or type the client claims;
    // it also picks the file's extension below.
    bool jpeg = image.size() > 3 && image.compare(0, 3, "\xFF\xD8\xFF") == 0;
    bool png = image.size() > 8 && image.compare(0, 8, "\x89PNG\r\n\x1A\n") == 0;
    if (image.size() > MAX_PHOTO_BYTES)
        return graph_error(response, 413, 100, "the image is larger than 8 MiB");
    if (!jpeg && !png)
        return graph_error(response, 400, 100, "the image is neither JPEG nor PNG");
    nlohmann::json meta = { { "user_id", grant->user_id } };
    for (auto const* name : { "message", "caption", "fileName" }) {
        auto value = upload_field(request, name);
        // The limit counts bytes, not characters, so 2048 bytes hold only 1024 characters of two
        // bytes each.
        if (value.size() > 2048 || !FormBody::is_utf8(value))
            return graph_error(response, 400, 100, std::string("\"") + name + "\" must be UTF-8 of at most 2048 bytes");
        meta[name] = value;
    }
    auto tags_text = upload_field(request, "tags");
    if (!tags_text.empty()) {
        // With exceptions off, broken JSON gives a discarded value, which is no array and so is
        // refused by the next check.
        auto tags = nlohmann::json::parse(tags_text, nullptr, false);
        if (!tags.is_array() || tags.size() > 16)
            return graph_error(response, 400, 100, "\"tags\" must be a JSON list of at most 16 tags");
        meta["tags"] = tags;
    }

    // 8 random bytes give 16 hexadecimal digits. Files are named by this id; the client's fileName
    // is only recorded in the JSON.
    auto photo_id = Tokens::random_hex(8);
    auto folder = m_photo_folder / grant->user_id;
    auto picture = folder / (photo_id + (jpeg ? ".jpg" : ".png"));
    try {
        PrivateFile::make_folder(folder);
        PrivateFile::write(picture, image);
        // Should the JSON file fail to be written, the guard removes the picture again, so no
        // picture stays without its description.
        ScopeGuard unkeep([&] { std::filesystem::remove(picture); });
        PrivateFile::write(
            folder / (photo_id + ".json"), meta.dump(2, ' ', false, nlohmann::json::error_handler_t::replace));
        // Both files are in place, so the picture may stay.
        unkeep.dismiss();
    } catch (FileError const& error) {
        Log::error(std::string("social: the photo could not be stored: ") + error.what());
        return graph_error(response, 503, 2, "the photo could not be stored; nothing was kept");
    }
    json_reply(response, 200, { { "id", photo_id }, { "post_id", grant->user_id + "_" + photo_id } });
}

// Names the user behind the browser's cookie, or nobody when the cookie is absent or its ticket
// has expired.
std::optional<std::string> SocialStandIn::browser_user(ServerRequest const& request)
{
    auto cookies = request.header("Cookie");
    auto key = std::string(COOKIE) + "=";
    auto at = cookies.find(key);
    // The name must begin a cookie, at the start or after a space or semicolon; otherwise it could
    // be the tail of a longer name.
    if (at == std::string::npos || (at > 0 && cookies[at - 1] != ' ' && cookies[at - 1] != ';'))
        return std::nullopt;
    // With the key "k=" in "k=abc; z=1" the semicolon is at 5, and 5 - 0 - 2 gives the 3
    // characters of "abc". Without a semicolon the count is huge and substr stops at the end.
    auto value = cookies.substr(at + key.size(), cookies.find(';', at) - at - key.size());
    auto grant = m_tickets.find(BROWSER, value, now_ms());
    return grant ? std::optional(grant->get<Grant>().user_id) : std::nullopt;
}

// Shows an invitation for the user to confirm. The user is known by the browser cookie, since a
// page opened in a browser carries no bearer token.
void SocialStandIn::dialog_page(ServerRequest const& request, ServerReply& response)
{
    Dialog dialog;
    dialog.redirect_uri = request.param("redirect_uri");
    dialog.to = request.param("to");
    dialog.state = request.param("state");
    // As in authorize_page, the redirect is used for answers only after the app and the address
    // have passed.
    if (!is_known_app(request.param("app_id")) || !is_loopback_redirect(dialog.redirect_uri))
        return page(response, 400, "Invitation refused", "<p>Unknown application or redirect address.</p>");
    auto user_id = browser_user(request);
    if (!user_id)
        return page(response, 401, "Invitation refused", "<p>Sign in from the app first.</p>");
    dialog.user_id = *user_id;
    auto const* sender = m_seed.find(dialog.user_id);
    auto const* recipient = m_seed.find(dialog.to);
    // From here on the redirect is known good, so the app itself is told of the error.
    if (!recipient || !sender->friends.contains(dialog.to))
        return redirect(response,
            with_query(dialog.redirect_uri,
                "error_code=100&error_message=" + FormEncoding::escape("the recipient is not a friend")
                    + "&state=" + FormEncoding::escape(dialog.state)));
    auto id = random_token();
    dialog.expires_ms = now_ms() + CODE_LIFETIME_MS;
    // Sender and recipient are kept in the ticket and the form carries only its id, so the answer
    // cannot name someone else.
    m_tickets.put(DIALOG, id, owner(dialog.user_id, request.client()), dialog, dialog.expires_ms, now_ms());
    page(response, 200, request.param("title").empty() ? "Invite a friend" : request.param("title"),
        "<p>From " + html(sender->name) + " to " + html(recipient->name) + ":</p><p>" + html(request.param("message"))
            + "</p><form method=\"post\" action=\"/social/dialog/apprequests\"><input type=\"hidden\" name=\"dialog\" "
              "value=\""
            + id
            + "\"><button name=\"decision\" value=\"send\">Send</button> "
              "<button name=\"decision\" value=\"cancel\">Cancel</button></form>",
        dialog.redirect_uri);
}

// Ends an invitation with the user's answer. The ticket is taken first, so sending and cancelling
// both use it up.
void SocialStandIn::dialog_decision(ServerRequest const& request, ServerReply& response)
{
    FormValues values;
    try {
        values = form_values(FormBody::parse(request.body()), { "dialog", "decision" });
    } catch (FormError const& error) {
        return page(response, 400, "Invitation refused", "<p>" + html(error.what()) + "</p>");
    }
    auto pending = m_tickets.take(DIALOG, values["dialog"], now_ms());
    if (!pending)
        return page(response, 400, "Invitation refused", "<p>This invitation has expired.</p>");
    auto dialog = pending->get<Dialog>();
    auto state = "&state=" + FormEncoding::escape(dialog.state);
    // Anything but "send" counts as cancelling, a missing decision included.
    if (values["decision"] != "send")
        return redirect(response,
            with_query(dialog.redirect_uri,
                "error_code=4201&error_message=" + FormEncoding::escape("User canceled the Dialog") + state));
    Log::info("social: app request from " + dialog.user_id + " to " + dialog.to);
    // The request id is made up here and not stored; the invitation leaves no trace but the log
    // line. The escaped brackets make the variable's name to[0], a list with one recipient.
    redirect(response,
        with_query(dialog.redirect_uri,
            "request=" + Tokens::random_hex(8) + "&to%5B0%5D=" + FormEncoding::escape(dialog.to) + state));
}

}
