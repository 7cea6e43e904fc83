/*
 * Carries one accepted socket through its requests with non-blocking reads and writes. Bytes go
 * from read() through received() and parse() to serve(), whose answer leaves by send() and
 * write(); after_write() then starts on the next request or lingers and closes. A shared state
 * field decides what arriving bytes, the end of input and a passed deadline mean. Work is posted
 * to the socket's executor, and the posted lambdas hold a shared pointer that keeps the connection
 * alive until they run.
 */
#include "server/HttpConnection.h"

#include "server/HttpServer.h"
#include "server/RequestFraming.h"

#include "platform/core/Log.h"

#include <boost/asio/post.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/write.hpp>

#include <algorithm>

namespace vx {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using boost::beast::error_code;
using tcp = asio::ip::tcp;

namespace {

constexpr std::string_view CONTINUE = "HTTP/1.1 100 Continue\r\n\r\n";
// A read takes at least this much room, and as much again as is already buffered, up to the most.
constexpr std::size_t LEAST_READ_BYTES = 2048;
constexpr std::size_t MOST_READ_BYTES = 64 * 1024;

std::string_view text(boost::beast::string_view view)
{
    return { view.data(), view.size() };
}

// The reason goes in as it is, without JSON escaping, so it must not hold quotes, backslashes or
// control characters.
std::string envelope(std::string const& reason)
{
    return "{\"status\": false, \"error\": \"" + reason + "\"}";
}

}

HttpConnection::HttpConnection(HttpServer& server, tcp::socket socket, std::string peer, std::string refusal)
    : m_server(server)
    , m_socket(std::move(socket))
    , m_peer(std::move(peer))
    , m_refusal(std::move(refusal))
{
    // Counted from the accept, not from when a busy server gets round to the connection.
    set_deadline(refusing() ? HttpServer::REFUSAL_WAIT_MS : HttpServer::IDLE_TIMEOUT_MS);
}

// Kept apart from the constructor because shared_from_this() needs a shared pointer that already
// owns the object.
void HttpConnection::start()
{
    asio::post(m_socket.get_executor(), [self = shared_from_this()] {
        error_code error;
        // read() and write() rely on would_block to know when to go back to waiting; on a blocking
        // socket they would hold up the thread instead.
        self->m_socket.non_blocking(true, error);
        if (error)
            return self->close();
        if (!self->refusing())
            return self->await_request();
        self->m_state = State::Refusing;
        self->wait(tcp::socket::wait_read);
    });
}

void HttpConnection::set_deadline(long long after_ms)
{
    // LLONG_MAX stands for no deadline and is kept out of the sum, which would overflow.
    m_deadline_ms = after_ms == LLONG_MAX ? LLONG_MAX : m_server.m_clock.now_ms() + after_ms;
}

void HttpConnection::notify_if_due(long long now_ms)
{
    // The exchange comes second, so the flag is raised only once the deadline has passed, and then
    // lets one notification be queued at a time.
    if (now_ms < m_deadline_ms || m_notified.exchange(true))
        return;
    asio::post(m_socket.get_executor(), [self = shared_from_this()] { self->on_deadline(); });
}

void HttpConnection::stop()
{
    asio::post(m_socket.get_executor(), [self = shared_from_this()] {
        // An answer under way is left to finish; with the server stopping, after_write() then
        // closes or sets a deadline that is due at once.
        if (self->m_state != State::Serving && self->m_state != State::Writing)
            self->close();
    });
}

void HttpConnection::on_deadline()
{
    m_notified = false;
    // The deadline may have moved between the post and this run, for instance because a request
    // began to arrive, and then the notice is stale.
    if (m_server.m_clock.now_ms() < m_deadline_ms)
        return;
    switch (m_state) {
    case State::Reading:
        return refuse(
            408, "the request did not arrive within " + std::to_string(HttpServer::REQUEST_TIMEOUT_MS / 1000) + " s");
    case State::Refusing:
        return refuse(503, m_refusal);
    case State::Idle:
    case State::Writing:
    case State::Lingering:
        return close();
    case State::Serving:
    case State::Closed:
        return;
    }
}

void HttpConnection::wait(asio::socket_base::wait_type type)
{
    // Each wait takes a new number, and a handler with an older one does nothing. If a 408 falls
    // due while read wait 7 is pending and the reply has to wait as number 8, a late 7 cannot
    // start reading in the middle of the write.
    m_socket.async_wait(type, [self = shared_from_this(), type, id = ++m_wait](error_code error) {
        if (id != self->m_wait || self->m_state == State::Closed)
            return;
        if (error)
            return self->close();
        if (type == tcp::socket::wait_write)
            self->write();
        else
            self->read();
    });
}

void HttpConnection::wait_for_request()
{
    // While stopping, the deadline is due at once, yet a pipelined request already buffered is
    // still served, since received() sets a new one.
    set_deadline(m_server.m_stopping ? 0 : HttpServer::IDLE_TIMEOUT_MS);
    await_request();
}

void HttpConnection::await_request()
{
    m_state = State::Idle;
    m_parser.emplace();
    m_parser->header_limit(static_cast<std::uint32_t>(RequestFraming::MAX_HEAD_BYTES));
    m_parser->body_limit(m_server.m_limits.max_body_bytes);
    m_head_checked = false;
    // Empty lines between requests are allowed before a request line.
    while (m_buffer.size() > 0
        && (*static_cast<char const*>(m_buffer.data().data()) == '\r'
            || *static_cast<char const*>(m_buffer.data().data()) == '\n'))
        m_buffer.consume(1);
    // Bytes already taken off the socket raise no new readiness event, so waiting here first could
    // stall until the client sent more.
    if (m_buffer.size() > 0) {
        // Pipelined: the next request is here already.
        if (received())
            read();
        return;
    }
    m_buffer.shrink_to_fit();
    wait(tcp::socket::wait_read);
}

void HttpConnection::read()
{
    while (true) {
        // With 100 bytes buffered this asks for 2048, with 10000 for 10000, and with 200000 for
        // 65536.
        auto room = std::clamp(m_buffer.size(), LEAST_READ_BYTES, MOST_READ_BYTES);
        error_code error;
        auto got = m_socket.read_some(m_buffer.prepare(room), error);
        if (error == asio::error::would_block)
            return wait(tcp::socket::wait_read);
        if (error == asio::error::eof)
            return on_end_of_input();
        if (error)
            return close();
        m_buffer.commit(got);
        if (!received())
            return;
    }
}

// True asks the caller to read on. False means the connection has already moved on, perhaps as far
// as waiting for the next request, so the caller must simply return.
bool HttpConnection::received()
{
    switch (m_state) {
    case State::Idle:
        m_state = State::Reading;
        // Set at the first byte and not renewed by later ones, so a client that trickles its
        // request still runs out of time.
        set_deadline(HttpServer::REQUEST_TIMEOUT_MS);
        return parse();
    case State::Reading:
        return parse();
    case State::Refusing: {
        // The refusal waits for a first full line, or for a head's worth of bytes without one, so
        // that it normally follows a request.
        auto head = std::string_view(static_cast<char const*>(m_buffer.data().data()), m_buffer.size());
        if (head.find('\n') == std::string_view::npos && head.size() < RequestFraming::MAX_HEAD_BYTES)
            return true;
        refuse(503, m_refusal);
        return false;
    }
    case State::Lingering:
        m_buffer.clear();
        return true;
    case State::Serving:
    case State::Writing:
    case State::Closed:
        return false;
    }
    return false;
}

void HttpConnection::on_end_of_input()
{
    // One over a bound that said nothing and left is told all the same, if it still listens.
    if (m_state == State::Refusing)
        return refuse(503, m_refusal);
    // Anything else cut short has nobody left to answer.
    close();
}

bool HttpConnection::parse()
{
    while (m_buffer.size() > 0 && !m_parser->is_done()) {
        error_code error;
        auto used = m_parser->put(m_buffer.data(), error);
        m_buffer.consume(used);
        // The unused bytes stay buffered to be joined by the next read; going round again without
        // more input would never end.
        if (error == http::error::need_more)
            break;
        if (error) {
            on_parse_failure(error);
            return false;
        }
        if (m_parser->is_header_done() && !m_head_checked && !check_head())
            return false;
    }
    if (!m_parser->is_done())
        return true;
    // Bytes beyond this request stay in the buffer, where await_request() finds them.
    serve();
    return false;
}

bool HttpConnection::check_head()
{
    m_head_checked = true;
    auto& head = m_parser->get();
    std::vector<RequestFraming::Field> fields;
    for (auto const& field : head)
        fields.emplace_back(text(field.name_string()), text(field.value()));
    if (auto fault = RequestFraming::fault(fields); !fault.empty()) {
        refuse(400, "malformed request: " + fault);
        return false;
    }
    // The cap is one above the form limit, so a body over the limit can still be told from one
    // exactly at it: a limit of 1000 gives 1001.
    if (!text(head[http::field::content_type]).starts_with("multipart/form-data"))
        head.body().keep = m_server.m_limits.max_form_bytes + 1;
    if (m_parser->is_done() || !boost::beast::iequals(head[http::field::expect], "100-continue"))
        return true;
    // The client waits for this before it sends its body; it fits any fresh send buffer.
    error_code error;
    auto sent = m_socket.write_some(asio::buffer(CONTINUE.data(), CONTINUE.size()), error);
    // A partly sent interim response cannot be resumed here and would garble the reply after it.
    if (error || sent != CONTINUE.size()) {
        close();
        return false;
    }
    return true;
}

void HttpConnection::on_parse_failure(error_code error)
{
    if (error == http::error::header_limit)
        return refuse(431, "request head larger than " + std::to_string(RequestFraming::MAX_HEAD_BYTES) + " bytes");
    if (error == http::error::body_limit)
        return refuse(413, "request larger than " + std::to_string(m_server.m_limits.max_body_bytes) + " bytes");
    refuse(400, "malformed request");
}

void HttpConnection::serve()
{
    m_state = State::Serving;
    set_deadline(LLONG_MAX);
    auto message = m_parser->release();
    m_parser.reset();
    std::vector<ServerRequest::Header> headers;
    for (auto const& field : message)
        headers.emplace_back(std::string(text(field.name_string())), std::string(text(field.value())));
    ServerRequest request(std::string(text(message.method_string())), std::string(text(message.target())),
        std::move(headers), std::move(message.body().text), m_peer, m_server.m_addresses);
    // Only the body text was moved out of the message, so its version, keep-alive wish and method
    // can still be read.
    send(m_server.answer(request), message.version(), message.keep_alive(), message.method() == http::verb::head);
}

void HttpConnection::send(ServerReply reply, unsigned version, bool keep_alive, bool head_only)
{
    m_keep_alive = keep_alive && !reply.closes() && !m_server.m_stopping;
    m_reply.emplace();
    m_reply->version(version);
    m_reply->result(static_cast<unsigned>(reply.status));
    for (auto& [name, value] : reply.headers)
        m_reply->insert(name, value);
    if (!reply.content_type.empty())
        m_reply->set(http::field::content_type, reply.content_type);
    // Taken before the body is moved away below.
    m_reply->content_length(reply.body.size());
    // A HEAD reply names the length of the body it leaves out.
    if (!head_only)
        m_reply->body() = std::move(reply.body);
    // Follows the version, which decides how the Connection header has to express this.
    m_reply->keep_alive(m_keep_alive);
    if (m_keep_alive)
        m_reply->set(http::field::keep_alive, "timeout=" + std::to_string(HttpServer::IDLE_TIMEOUT_MS / 1000));
    m_serializer.emplace(*m_reply);
    m_state = State::Writing;
    set_deadline(HttpServer::WRITE_TIMEOUT_MS);
    write();
}

void HttpConnection::write()
{
    while (!m_serializer->is_done()) {
        error_code error;
        auto sent = http::write_some(m_socket, *m_serializer, error);
        if (error == asio::error::would_block)
            return wait(tcp::socket::wait_write);
        if (error)
            return close();
        // Progress renews the deadline, so a slow reader is kept and a stalled one is dropped.
        if (sent > 0)
            set_deadline(HttpServer::WRITE_TIMEOUT_MS);
    }
    after_write();
}

void HttpConnection::after_write()
{
    // The serializer refers to the reply, so it goes first.
    m_serializer.reset();
    m_reply.reset();
    if (m_keep_alive)
        return wait_for_request();
    if (m_server.m_stopping)
        return close();
    linger();
}

void HttpConnection::refuse(int status, std::string const& reason)
{
    Log::info("http: " + std::to_string(status) + " to " + m_peer + ": " + reason);
    ServerReply reply;
    reply.status = status;
    reply.set_content(envelope(reason), "application/json; charset=utf-8");
    reply.close_after();
    // A refusal may come before a request is fully parsed, so where the next one would begin is
    // unknown and the connection is not reused.
    send(std::move(reply), 11, false, false);
}

// Closing with input unread can make TCP reset the connection and lose the reply. The sending side
// is therefore shut first, and input is read and dropped until the client ends or the deadline
// passes.
void HttpConnection::linger()
{
    m_state = State::Lingering;
    set_deadline(HttpServer::LINGER_MS);
    error_code ignored;
    m_socket.shutdown(tcp::socket::shutdown_send, ignored);
    m_buffer.clear();
    read();
}

void HttpConnection::close()
{
    if (m_state == State::Closed)
        return;
    // Set before the socket closes, so that the waits this cancels return without acting and a
    // second close() does not release twice.
    m_state = State::Closed;
    m_deadline_ms = LLONG_MAX;
    error_code ignored;
    m_socket.close(ignored);
    m_server.release(*this);
}

}
