#pragma once

#include "server/CappedBody.h"
#include "server/ServerReply.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/serializer.hpp>
#include <boost/beast/http/string_body.hpp>

#include <atomic>
#include <climits>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace vx {

class HttpServer;

// One accepted connection, on a strand of its own: it waits for a request, reads it under the
// request deadline, has the server answer it on the thread that read it, and writes the reply;
// kept alive, it waits again. The socket does not block: what is there is read or written at
// once, and only readiness is waited for, so that a waiting connection holds no buffer and an
// answered call costs one hand-over between threads. Every wait has a deadline that the
// server's sweep enforces.
class HttpConnection final : public std::enable_shared_from_this<HttpConnection> {
public:
    // refusal: when not empty, the connection is over a bound: it is answered 503 with this
    // reason once its request line has come, or after REFUSAL_WAIT_MS.
    HttpConnection(HttpServer& server, boost::asio::ip::tcp::socket socket, std::string peer, std::string refusal);

    void start();
    std::string const& peer() const { return m_peer; }
    bool refusing() const { return !m_refusal.empty(); }
    // From any thread: hands the connection a passed deadline, once until it has looked at it.
    void notify_if_due(long long now_ms);
    // From any thread: the server stops; what waits is closed, a reply under way is finished.
    void stop();

private:
    enum class State { Idle, Reading, Serving, Writing, Refusing, Lingering, Closed };
    using Parser = boost::beast::http::request_parser<CappedBody>;
    using Reply = boost::beast::http::response<boost::beast::http::string_body>;
    using Serializer = boost::beast::http::response_serializer<boost::beast::http::string_body>;

    void set_deadline(long long after_ms);
    // Resumes read() or write() once the socket is ready; a wait overtaken by events is ignored.
    void wait(boost::asio::socket_base::wait_type type);
    // The next request, under a fresh idle deadline.
    void wait_for_request();
    // The next request, under the idle deadline already set.
    void await_request();
    // Takes what has arrived without waiting, and waits for more while the state wants more.
    void read();
    // Acts on what was read; false once no more is wanted for now.
    bool received();
    void on_end_of_input();
    // Feeds the parser; false once the request is served or refused.
    bool parse();
    bool check_head();
    void on_parse_failure(boost::beast::error_code error);
    void serve();
    void send(ServerReply reply, unsigned version, bool keep_alive, bool head_only);
    void write();
    void after_write();
    void refuse(int status, std::string const& reason);
    // Sends no more, and reads what still comes until the client closes or LINGER_MS pass.
    void linger();
    void close();
    void on_deadline();

    HttpServer& m_server;
    boost::asio::ip::tcp::socket m_socket;
    std::string m_peer;
    std::string m_refusal;
    State m_state { State::Idle };
    boost::beast::flat_buffer m_buffer;
    std::optional<Parser> m_parser;
    std::optional<Reply> m_reply;
    std::optional<Serializer> m_serializer;
    bool m_keep_alive { false };
    bool m_head_checked { false };
    // Which wait is the current one.
    std::uint64_t m_wait { 0 };
    std::atomic<long long> m_deadline_ms { LLONG_MAX };
    std::atomic<bool> m_notified { false };
};

}
