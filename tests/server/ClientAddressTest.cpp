/*
 * Checks which address counts as the client's: the peer itself, unless it is a listed proxy. Then
 * the forwarded list is read from the right, past listed proxies, to the first other address.
 */
#include "server/ClientAddress.h"

#include <gtest/gtest.h>

TEST(ClientAddress, TheForwardedAddressIsBelievedOnlyFromATrustedProxy)
{
    vx::ClientAddress addresses({ "10.0.0.1", "10.0.0.2" });
    struct Case {
        char const* peer;
        char const* forwarded_for;
        char const* client;
    } cases[] = {
        { "203.0.113.7", "", "203.0.113.7" },
        { "203.0.113.7", "198.51.100.1", "203.0.113.7" },
        { "10.0.0.1", "", "10.0.0.1" },
        { "10.0.0.1", "198.51.100.1", "198.51.100.1" },
        // A client writes what it likes at the left; the proxies append on the right.
        { "10.0.0.1", "6.6.6.6, 198.51.100.1", "198.51.100.1" },
        { "10.0.0.1", "6.6.6.6, 198.51.100.1, 10.0.0.2", "198.51.100.1" },
        { "10.0.0.1", "10.0.0.2", "10.0.0.2" },
        { "10.0.0.1", " , ", "10.0.0.1" },
    };
    // A list naming only a proxy gives that proxy; one with blank entries gives the peer.
    for (auto const& c : cases)
        EXPECT_EQ(addresses.of(c.peer, c.forwarded_for), c.client) << c.peer << " " << c.forwarded_for;
}
