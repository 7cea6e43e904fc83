/*
 * Runs header lists through RequestFraming::fault and expects an empty text exactly when the
 * body's length is beyond doubt, whether it is given by one plain Content-Length, by chunked
 * coding alone or by neither.
 */
#include "server/RequestFraming.h"

#include <gtest/gtest.h>

#include <string>

using vx::RequestFraming;

TEST(RequestFraming, OnlyAHeadWhoseBodyLengthIsCertainPasses)
{
    using Fields = std::vector<RequestFraming::Field>;
    // Two equal lengths are refused as well, although they agree. The 19-digit length would still
    // fit a signed 64-bit integer, so it must be refused before any overflow.
    struct Case {
        Fields fields;
        bool certain;
    } cases[] = {
        { {}, true },
        { { { "Host", "a" }, { "content-length", "  3 " } }, true },
        { { { "Content-Length", "0" } }, true },
        { { { "Transfer-Encoding", "Chunked" } }, true },
        { { { "Content-Length", "99999999" }, { "Expect", "100-continue" } }, true },
        { { { "Content-Length", "-1" } }, false },
        { { { "Content-Length", "+1" } }, false },
        { { { "Content-Length", "" } }, false },
        { { { "Content-Length", "3, 3" } }, false },
        { { { "Content-Length", "1234567890123456789" } }, false },
        { { { "Content-Length", "2" }, { "Content-Length", "2" } }, false },
        { { { "Content-Length", "2" }, { "Transfer-Encoding", "chunked" } }, false },
        { { { "Transfer-Encoding", "chunked" }, { "Transfer-Encoding", "chunked" } }, false },
        { { { "Transfer-Encoding", "gzip, chunked" } }, false },
        { { { "Transfer-Encoding", "gzip" } }, false },
    };
    for (auto const& c : cases) {
        auto fault = RequestFraming::fault(c.fields);
        // back() on an empty list is undefined, so the first case is labelled with an empty text.
        EXPECT_EQ(fault.empty(), c.certain) << (c.fields.empty() ? "" : c.fields.back().second) << ": " << fault;
    }
}
