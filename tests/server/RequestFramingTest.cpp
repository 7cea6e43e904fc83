#include "server/RequestFraming.h"

#include <gtest/gtest.h>

#include <string>

using vx::RequestFraming;
using State = RequestFraming::State;

TEST(RequestFraming, AConnectionGoesToAWorkerOnlyWithAWholeRequest)
{
    std::string const post = "POST /game/x HTTP/1.1\r\nHost: a\r\nContent-Length: 5\r\n\r\n";
    struct Case {
        std::string bytes;
        State state;
    } cases[] = {
        { "", State::Incomplete },
        { "\r\n", State::Incomplete },
        { "GET / HTTP/1.1\r\nHost: a\r\n", State::Incomplete },
        { "GET / HTTP/1.1\r\nHost: a\r\n\r\n", State::Ready },
        { "\r\nGET / HTTP/1.1\r\n\r\n", State::Ready },
        { post, State::Incomplete },
        { post + "abcd", State::Incomplete },
        { post + "abcde", State::Ready },
        { post + "abcdeGET / HTTP/1.1\r\n", State::Ready },
        { "POST / HTTP/1.1\r\ncontent-length:  3 \r\n\r\nab", State::Incomplete },
        { "POST / HTTP/1.1\r\nContent-Length: 99999999\r\n\r\n", State::Ready },
        { "POST / HTTP/1.1\r\nContent-Length: -1\r\n\r\n", State::Malformed },
        { "POST / HTTP/1.1\r\nContent-Length: 1234567890123456789\r\n\r\n", State::Malformed },
        { "POST / HTTP/1.1\r\nContent-Length: 2\r\nContent-Length: 2\r\n\r\nab", State::Malformed },
        { "POST / HTTP/1.1\r\nContent-Length: 2\r\nTransfer-Encoding: chunked\r\n\r\n", State::Malformed },
        { "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n\r\n", State::Malformed },
        { "POST / HTTP/1.1\r\nTransfer-Encoding: gzip, chunked\r\n\r\n", State::Malformed },
        { "POST / HTTP/1.1\r\nTransfer-Encoding: Chunked\r\n\r\n", State::Ready },
        { "POST / HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 9\r\n\r\n", State::Ready },
        { std::string(RequestFraming::MAX_HEAD_BYTES + 1, 'a'), State::TooLarge },
        { "GET / HTTP/1.1\r\nX: " + std::string(RequestFraming::MAX_HEAD_BYTES, 'a') + "\r\n\r\n", State::TooLarge },
    };
    for (auto const& c : cases)
        EXPECT_EQ(RequestFraming::state(c.bytes), c.state) << c.bytes.substr(0, 80);
}
