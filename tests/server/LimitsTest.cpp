/*
 * Checks how the server treats requests that are too large or repeat a variable. Padded form
 * bodies are sent on both sides of the size limits, once through the HTTP client for status and
 * envelope, and once over a raw connection to see that the stream stays usable after a refusal.
 * The last test posts forms with repeated variables to the social pages.
 */
#include "RawConnection.h"
#include "TestBackEnd.h"

#include "server/BackEnd.h"
#include "server/FormBody.h"

#include "platform/codec/FormEncoding.h"

#include <gtest/gtest.h>

namespace {

// A check_player_exists body for Chika, who has no player yet, padded with an unused variable to
// the given size.
std::string padded_body(std::size_t size, std::string const& token)
{
    // The size must be at least the length of this prefix with the token; below that the unsigned
    // subtraction wraps and the string constructor throws.
    std::string body = "portal=facebook&portal_id=100003&access_token=" + token + "&pad=";
    return body + std::string(size - body.size(), 'x');
}

}

TEST(Limits, FormBodiesUpToTheDocumentedLimitAreTakenAndLargerOnesRefusedInTheEnvelope)
{
    TestBackEnd server;
    auto& http = server.client().http();
    auto token = server.client().sign_in("100003");
    // Two limits are at work: one byte over FormBody::MAX_BYTES gives the form error, one byte
    // over BackEnd::MAX_REQUEST_BYTES the request error. A null error marks a body that is taken.
    struct Case {
        std::size_t size;
        int status;
        char const* error;
    } cases[] = {
        { 8192, 200, nullptr },
        { 8193, 200, nullptr },
        { vx::FormBody::MAX_BYTES, 200, nullptr },
        { vx::FormBody::MAX_BYTES + 1, 413, "larger than 65536 bytes" },
        { 1024 * 1024, 413, "larger than 65536 bytes" },
        { vx::BackEnd::MAX_REQUEST_BYTES + 1, 413, "request larger than" },
    };
    for (auto const& c : cases) {
        auto reply = http.Post(
            "/game/player/check_player_exists", padded_body(c.size, token), "application/x-www-form-urlencoded");
        ASSERT_TRUE(reply) << c.size;
        EXPECT_EQ(reply->status, c.status) << c.size;
        // Parsing without exceptions gives a discarded value for a body that is not JSON, which
        // the is_object check then reports with its text.
        auto envelope = nlohmann::json::parse(reply->body, nullptr, false);
        ASSERT_TRUE(envelope.is_object()) << c.size << ": " << reply->body;
        EXPECT_EQ(envelope["status"], c.error == nullptr) << c.size;
        if (c.error)
            EXPECT_NE(envelope["error"].get<std::string>().find(c.error), std::string::npos) << envelope.dump();
        else
            EXPECT_EQ(envelope["data"], "-1");
    }
}

TEST(Limits, ABodyOverTheFormLimitIsRefusedAndTheConnectionServesTheNextCall)
{
    TestBackEnd server;
    auto token = server.client().sign_in("100003");
    RawConnection connection(server.base_url());
    // Both requests are written in one go. The server has to get past all 70000 bytes of the first
    // body, or its padding would be read as the start of the second request.
    ASSERT_TRUE(connection.send(RawConnection::post("/game/player/check_player_exists", padded_body(70000, token))
        + RawConnection::post("/game/player/check_player_exists", padded_body(200, token))));
    auto refused = connection.reply();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 413);
    EXPECT_NE(refused->body.find("larger than 65536 bytes"), std::string::npos) << refused->body;
    auto next = connection.reply();
    ASSERT_TRUE(next);
    EXPECT_NE(next->body.find("\"-1\""), std::string::npos) << next->body;
}

TEST(Limits, ARepeatedOAuthFormVariableIsABadRequest)
{
    TestBackEnd server;
    auto& http = server.client().http();
    struct Case {
        char const* path;
        char const* body;
    } cases[] = {
        { "/social/oauth/token",
            "grant_type=authorization_code&code=a&code=b&redirect_uri=x&client_id=vexamo-desktop&code_verifier=v" },
        { "/social/oauth/token", "grant_type=authorization_code&grant_type=authorization_code" },
        { "/social/oauth/token", "grant_type=authorization_code&code=a&client_id=a&client_id=b" },
        { "/social/oauth/authorize", "request=a&request=b&user=100001&decision=allow" },
        { "/social/oauth/authorize", "request=a&decision=allow&decision=deny" },
        { "/social/dialog/apprequests", "dialog=a&dialog=b&decision=send" },
    };
    for (auto const& c : cases) {
        auto reply = http.Post(c.path, c.body, "application/x-www-form-urlencoded");
        ASSERT_TRUE(reply) << c.path;
        EXPECT_EQ(reply->status, 400) << c.path << " " << c.body;
        // The text matters as well as the status: some of these forms also lack variables, and 400
        // alone would not show that the repeat was the reason.
        EXPECT_NE(reply->body.find("more than once"), std::string::npos) << reply->body;
    }
}
