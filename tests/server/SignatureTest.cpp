/*
 * Checks which game calls the back end accepts: those signed with a session's secret, and the few
 * made before a session, which need the user's own social sign-in. The fixture starts a back end
 * and logs one player in for each test. Tests of refusals compare the reason given as well as the
 * status, then read balances again to see that nothing was bought.
 */
#include "TestBackEnd.h"

#include "server/SocialStandIn.h"

#include <gtest/gtest.h>

namespace {

class SignatureTest : public ::testing::Test {
protected:
    // Initialised in this order: client comes from server, and aiko logs in through client, so the
    // three declarations cannot be swapped.
    TestBackEnd server;
    GameClient& client = server.client();
    GameClient::Session aiko = client.login("100001");

    // A reply object with no status counts as a failure.
    static bool ok(nlohmann::json const& reply) { return reply.value("status", false); }

    // A signed buy whose body the test may change after signing.
    std::vector<std::pair<std::string, vx::Amf3Value>> signed_fields(
        GameClient::Session const& session, GameClient::Params const& params)
    {
        // The signature is made from the session and params alone, then appended. Tests rely on
        // the resulting order: the first parameter stays at index 0 and hash is last, where back()
        // reaches it.
        auto fields = params;
        fields.emplace_back("player_id", session.player_id);
        fields.emplace_back("session_id", session.session_id);
        auto [hashstr, hash] = GameClient::signature(session, params);
        fields.emplace_back("hashstr", hashstr);
        fields.emplace_back("hash", hash);
        return fields;
    }

    long long zeny(GameClient::Session const& session)
    {
        // The balance comes through a signed call, so the session passed in must still be the
        // player's current one.
        return client.signed_call(session, "player/get_player_data", {})["data"]["player_data"]["zeny"];
    }
};

TEST_F(SignatureTest, SignedAndUnsignedCallsWork)
{
    ASSERT_FALSE(aiko.session_id.empty());
    EXPECT_EQ(
        client.call("player/check_player_exists",
            { { "portal", "facebook" }, { "portal_id", "100001" }, { "access_token", aiko.access_token } })["data"],
        aiko.player_id);
    // A user who has signed in but has no player yet is answered with the string "-1", not with an
    // error.
    EXPECT_EQ(client.call("player/check_player_exists",
                  { { "portal", "facebook" }, { "portal_id", "100003" },
                      { "access_token", client.sign_in("100003") } })["data"],
        "-1");

    auto data = client.signed_call(aiko, "player/get_player_data", {});
    ASSERT_TRUE(ok(data)) << data.dump();
    EXPECT_EQ(data["data"]["player_data"]["player_id"], aiko.player_id);
    // Lists travel as repeated pairs and are signed as dense arrays.
    vx::Amf3Value::Array unequip;
    EXPECT_TRUE(ok(client.signed_call(
        aiko, "player_wardrobe/buy_wardrobe", { { "equip_id", 20001 }, { "unequip", unequip }, { "isPlayer", 1 } })));
}

TEST_F(SignatureTest, ACallWithEveryInputAtItsLimitIsSignedAsAnyOther)
{
    // Multi-byte text makes the signed string longest for the bytes allowed.
    auto text = [](std::size_t bytes) {
        // Fills up with three-byte characters and pads with 'a' to the exact byte count: text(128)
        // is 42 characters, 126 bytes, and then "aa".
        std::string out;
        while (out.size() + 3 <= bytes)
            out += "\xE6\x9D\xB1";
        return out + std::string(bytes - out.size(), 'a');
    };
    vx::Amf3Value::Array outfit;
    // Counts down from 2^53 - 1, the end of the range where a double holds every integer exactly,
    // so the 64 ids are all different and 16 digits long.
    for (int i = 0; i < 64; ++i)
        outfit.dense.emplace_back(static_cast<double>((std::int64_t(1) << 53) - 1 - i));
    auto reply = client.signed_call(aiko, "player_friend/create_new_data",
        { { "player_name", text(128) }, { "device_id", text(128) }, { "portal_id", std::string(64, 'f') },
            { "portal_gender", text(32) }, { "portal_email", text(254) }, { "player_skin", 5 },
            { "player_equip", outfit }, { "request_id", std::string(64, 'r') } });
    // Past the signature: refused by the rules, for an item the catalogue does not know.
    EXPECT_NE(reply.value("error", "").find("not in the catalogue"), std::string::npos) << reply.dump();
}

TEST_F(SignatureTest, TamperedOrForeignCallsAreRefusedAndChangeNothing)
{
    auto bob = client.login("100002", "male");
    auto balance = zeny(aiko);
    auto bob_balance = zeny(bob);
    GameClient::Params buy { { "equip_id", 20001 }, { "isPlayer", 1 } };

    struct Case {
        char const* what;
        std::string body;
        char const* reason;
    };
    // Each altered body starts out correctly signed and departs from that in one respect, so the
    // reason in the reply can be tied to that change.
    auto wrong_hash = signed_fields(aiko, buy);
    wrong_hash.back().second = std::string(40, '0');
    auto extra = signed_fields(aiko, buy);
    // Appended after signing, so the form carries a variable that the signed string does not list.
    extra.emplace_back("unequip", 7);
    auto missing = signed_fields(aiko, buy);
    missing.erase(missing.begin()); // equip_id was signed but is not sent
    auto changed = signed_fields(aiko, buy);
    // The signature still covers 20001 while the form now says 20002.
    changed[0].second = 20002;
    // The player id and secret are real; the session id is made up, so the lookup of the session
    // has to fail.
    auto unknown_session = signed_fields({ aiko.player_id, "0123456789abcdef", aiko.secret }, buy);
    // Bob's own session and secret, but claiming Aiko's player id.
    auto foreign = signed_fields({ aiko.player_id, bob.session_id, bob.secret }, buy);

    Case cases[] = {
        { "wrong hash", GameClient::form(wrong_hash), "wrong signature" },
        { "one more form variable", GameClient::form(extra), "is not signed" },
        { "a signed variable missing", GameClient::form(missing), "is missing from the form" },
        { "a changed value", GameClient::form(changed), "differs" },
        { "unknown session", GameClient::form(unknown_session), "unknown session" },
        { "signed for another player", GameClient::form(foreign), "another player" },
        { "no signature at all", GameClient::form(buy), "missing" },
        { "garbage body", "%zz&&=", "percent escape" },
    };
    for (auto const& c : cases) {
        auto reply = client.post("player_wardrobe/buy_wardrobe", c.body);
        EXPECT_EQ(reply["status"], false) << c.what;
        // Checking the reason keeps a case from passing because the call was refused for something
        // else.
        EXPECT_NE(reply.value("error", std::string()).find(c.reason), std::string::npos)
            << c.what << ": " << reply.dump();
    }
    // Both balances matter: the foreign call names one player but is signed with the other's
    // session, so a purchase could have been charged to either.
    EXPECT_EQ(zeny(aiko), balance);
    EXPECT_EQ(zeny(bob), bob_balance);
}

TEST_F(SignatureTest, ANewSessionReplacesTheOldOne)
{
    // aiko keeps the earlier session id and secret, so the next call is properly signed and fails
    // just because its session has been replaced.
    auto second = client.start_session(aiko.player_id, aiko.access_token);
    EXPECT_EQ(client.signed_call(aiko, "player/get_player_data", {})["error"], "unknown session");
    EXPECT_TRUE(ok(client.signed_call(second, "player/get_player_data", {})));
}

TEST_F(SignatureTest, SessionsAreOnlyForPlayersOwnAccounts)
{
    EXPECT_EQ(client.call(
                  "game/start_session", { { "player_id", "999999" }, { "access_token", aiko.access_token } })["error"],
        "no such player");
    // Starts with digits, so a parser that stopped at the first letter would read it as 12. No
    // token is sent either, so the test asks for a refusal without naming its reason.
    EXPECT_EQ(client.call("game/start_session", { { "player_id", "12abc" } })["status"], false);
    EXPECT_EQ(client.post("player/no_such_call", "")["error"], "unknown endpoint");
}

TEST_F(SignatureTest, TheCallsBeforeASessionStandOnlyWithTheUsersOwnSignIn)
{
    // A stranger with a valid sign-in of their own, who knows Aiko's player id and social id.
    auto stranger = client.login("100002", "male");
    auto balance = zeny(aiko);
    // User 100003 has no player, so a create call wrongly accepted would make one; the "-1" check
    // further down would then fail.
    auto newcomer = [&](std::string const& token) {
        return GameClient::Params { { "player_name", "Chika" }, { "device_id", "SIMULATOR" }, { "portal_id", "100003" },
            { "portal_gender", "female" }, { "portal_email", "" }, { "access_token", token } };
    };
    struct Case {
        char const* endpoint;
        GameClient::Params params;
        char const* error;
    } cases[] = {
        { "game/start_session", { { "player_id", aiko.player_id }, { "access_token", stranger.access_token } },
            "another social user" },
        { "game/start_session", { { "player_id", aiko.player_id } }, "\"access_token\" is missing" },
        { "game/start_session", { { "player_id", aiko.player_id }, { "access_token", "forged" } },
            "not a valid social sign-in" },
        { "player/check_player_exists",
            { { "portal", "facebook" }, { "portal_id", "100001" }, { "access_token", stranger.access_token } },
            "another social user" },
        { "player/create_new_data",
            { { "player_name", "Aiko" }, { "device_id", "SIMULATOR" }, { "portal_id", "100001" },
                { "portal_gender", "female" }, { "portal_email", "" }, { "access_token", stranger.access_token } },
            "another social user" },
        { "player/create_new_data", newcomer(stranger.access_token), "another social user" },
        { "player/create_new_data", newcomer(aiko.access_token), "another social user" },
    };
    for (auto const& c : cases) {
        auto reply = client.call(c.endpoint, c.params);
        EXPECT_FALSE(ok(reply)) << c.endpoint;
        // The expected text separates a token of another user from a missing one and from one that
        // was never issued.
        EXPECT_NE(reply.value("error", std::string()).find(c.error), std::string::npos) << reply.dump();
    }

    // This read is signed with aiko's first session, so it would also fail if one of the refused
    // start_session calls had replaced that session.
    EXPECT_EQ(zeny(aiko), balance) << "Aiko's session still stands and her coins are hers";
    auto chika = client.sign_in("100003");
    EXPECT_EQ(client.call("player/check_player_exists",
                  { { "portal", "facebook" }, { "portal_id", "100003" }, { "access_token", chika } })["data"],
        "-1")
        << "no player was made for Chika";
    // The same call succeeds with the owner's token, which shows that the refusals above were due
    // to the token and not to the player.
    EXPECT_FALSE(client.start_session(aiko.player_id, aiko.access_token).session_id.empty());

    // One millisecond past the lifetime. The token worked just above, so its age is what has
    // changed.
    server.calendar.advance(vx::SocialStandIn::TOKEN_LIFETIME_MS + 1);
    // start_session reports a refusal by leaving session_id empty.
    auto expired = client.start_session(aiko.player_id, aiko.access_token);
    EXPECT_TRUE(expired.session_id.empty()) << "a token is good for its lifetime only";
}

}
