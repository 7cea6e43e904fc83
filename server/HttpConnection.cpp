#include "server/HttpConnection.h"

#include "server/HttpServer.h"
#include "server/RequestFraming.h"

#include "platform/core/Log.h"

#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>

#include <array>

namespace vx {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using boost::beast::error_code;

namespace {

constexpr std::string_view CONTINUE = "HTTP/1.1 100 Continue\r\n\r\n";

std::string_view text(boost::beast::string_view view)
{
    return { view.data(), view.size() };
}

std::string envelope(std::string const& reason)
{
    return "{\"status\": false, \"error\": \"" + reason + "\"}";
}

}

HttpConnection::HttpConnection(
    HttpServer& server, asio::ip::tcp::socket socket, std::string peer, std::string refusal)
    : m_server(server)
    , m_socket(std::move(socket))
    , m_peer(std::move(peer))
    , m_refusal(std::move(refusal))
{
}

void HttpConnection::start()
{
    asio::post(m_socket.get_executor(), [self = shared_from_this()] {
        if (self->refusing())
            self->wait_for_request_line();
        else
            self->wait_for_request();
    });
}

void HttpConnection::set_deadline(long long after_ms)
{
    m_deadline_ms = after_ms == LLONG_MAX ? LLONG_MAX : m_server.m_clock.now_ms() + after_ms;
}

void HttpConnection::notify_if_due(long long now_ms)
{
    if (now_ms < m_deadline_ms || m_notified.exchange(true))
        return;
    asio::post(m_socket.get_executor(), [self = shared_from_this()] { self->on_deadline(); });
}

void HttpConnection::stop()
{
    asio::post(m_socket.get_executor(), [self = shared_from_this()] {
        if (self->m_state != State::Serving && self->m_state != State::Writing)
            self->close();
    });
}

void HttpConnection::on_deadline()
{
    m_notified = false;
    if (m_server.m_clock.now_ms() < m_deadline_ms)
        return;
    switch (m_state) {
    case State::Reading:
        // The read under way ends aborted, and its handler then finds the connection moved on.
        m_socket.cancel();
        return refuse(408, "the request did not arrive within " + std::to_string(HttpServer::REQUEST_TIMEOUT_MS / 1000) + " s");
    case State::Refusing:
        m_socket.cancel();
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

void HttpConnection::wait_for_request()
{
    m_state = State::Idle;
    set_deadline(m_server.m_stopping ? 0 : HttpServer::IDLE_TIMEOUT_MS);
    // Empty lines between requests are allowed before a request line.
    while (m_buffer.size() > 0 && (*static_cast<char const*>(m_buffer.data().data()) == '\r'
               || *static_cast<char const*>(m_buffer.data().data()) == '\n'))
        m_buffer.consume(1);
    if (m_buffer.size() > 0)
        return read_head();
    // Waiting costs no buffer: an idle connection holds its descriptor and its deadline only.
    m_buffer.shrink_to_fit();
    m_socket.async_wait(asio::ip::tcp::socket::wait_read, [self = shared_from_this()](error_code error) {
        if (self->m_state != State::Idle)
            return;
        if (error)
            return self->close();
        self->read_head();
    });
}

void HttpConnection::read_head()
{
    m_state = State::Reading;
    set_deadline(HttpServer::REQUEST_TIMEOUT_MS);
    m_parser.emplace();
    m_parser->header_limit(static_cast<std::uint32_t>(RequestFraming::MAX_HEAD_BYTES));
    m_parser->body_limit(m_server.m_limits.max_body_bytes);
    http::async_read_header(
        m_socket, m_buffer, *m_parser, [self = shared_from_this()](error_code error, std::size_t) {
            self->on_head(error);
        });
}

void HttpConnection::on_read_failure(error_code error)
{
    if (error == asio::error::operation_aborted)
        return;
    if (error == http::error::header_limit)
        return refuse(431, "request head larger than " + std::to_string(RequestFraming::MAX_HEAD_BYTES) + " bytes");
    if (error == http::error::body_limit)
        return refuse(
            413, "request larger than " + std::to_string(m_server.m_limits.max_body_bytes) + " bytes");
    if (error.category() == error_code(http::error::end_of_stream).category() && error != http::error::end_of_stream
        && error != http::error::partial_message)
        return refuse(400, "malformed request");
    // The client closed or the connection failed: nobody is left to answer.
    close();
}

void HttpConnection::on_head(error_code error)
{
    if (m_state != State::Reading)
        return;
    if (error)
        return on_read_failure(error);
    auto& head = m_parser->get();
    std::vector<RequestFraming::Field> fields;
    for (auto const& field : head)
        fields.emplace_back(text(field.name_string()), text(field.value()));
    if (auto fault = RequestFraming::fault(fields); !fault.empty())
        return refuse(400, "malformed request: " + fault);
    if (!text(head[http::field::content_type]).starts_with("multipart/form-data"))
        head.body().keep = m_server.m_limits.max_form_bytes + 1;

    auto read_body = [self = shared_from_this()] {
        http::async_read(self->m_socket, self->m_buffer, *self->m_parser,
            [self](error_code body_error, std::size_t) { self->on_body(body_error); });
    };
    bool expects = boost::beast::iequals(head[http::field::expect], "100-continue");
    if (!expects || m_parser->is_done())
        return read_body();
    // The client waits for this before it sends its body.
    asio::async_write(m_socket, asio::buffer(CONTINUE.data(), CONTINUE.size()),
        [self = shared_from_this(), read_body](error_code write_error, std::size_t) {
            if (self->m_state != State::Reading)
                return;
            if (write_error)
                return self->close();
            read_body();
        });
}

void HttpConnection::on_body(error_code error)
{
    if (m_state != State::Reading)
        return;
    if (error)
        return on_read_failure(error);
    serve();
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
    m_reply->content_length(reply.body.size());
    // A HEAD reply names the length of the body it leaves out.
    if (!head_only)
        m_reply->body() = std::move(reply.body);
    m_reply->keep_alive(m_keep_alive);
    if (m_keep_alive)
        m_reply->set(http::field::keep_alive, "timeout=" + std::to_string(HttpServer::IDLE_TIMEOUT_MS / 1000));
    m_serializer.emplace(*m_reply);
    m_state = State::Writing;
    write_some();
}

void HttpConnection::write_some()
{
    set_deadline(HttpServer::WRITE_TIMEOUT_MS);
    http::async_write_some(m_socket, *m_serializer, [self = shared_from_this()](error_code error, std::size_t) {
        if (self->m_state != State::Writing)
            return;
        if (error)
            return self->close();
        if (!self->m_serializer->is_done())
            return self->write_some();
        self->m_serializer.reset();
        self->m_reply.reset();
        if (self->m_keep_alive)
            return self->wait_for_request();
        if (self->m_server.m_stopping)
            return self->close();
        self->linger();
    });
}

void HttpConnection::refuse(int status, std::string const& reason)
{
    Log::info("http: " + std::to_string(status) + " to " + m_peer + ": " + reason);
    ServerReply reply;
    reply.status = status;
    reply.set_content(envelope(reason), "application/json; charset=utf-8");
    reply.close_after();
    send(std::move(reply), 11, false, false);
}

void HttpConnection::wait_for_request_line()
{
    m_state = State::Refusing;
    set_deadline(HttpServer::REFUSAL_WAIT_MS);
    m_socket.async_read_some(m_buffer.prepare(1024), [self = shared_from_this()](error_code error, std::size_t got) {
        if (self->m_state != State::Refusing)
            return;
        self->m_buffer.commit(got);
        auto received = std::string_view(static_cast<char const*>(self->m_buffer.data().data()), self->m_buffer.size());
        if (error && error != asio::error::eof)
            return self->close();
        if (error || received.find('\n') != std::string_view::npos || received.size() >= RequestFraming::MAX_HEAD_BYTES)
            return self->refuse(503, self->m_refusal);
        self->wait_for_request_line();
    });
}

void HttpConnection::linger()
{
    m_state = State::Lingering;
    set_deadline(HttpServer::LINGER_MS);
    error_code ignored;
    m_socket.shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
    // Apart from the request buffer, which an aborted read may still hold.
    m_discard.resize(16 * 1024);
    drain();
}

void HttpConnection::drain()
{
    m_socket.async_read_some(asio::buffer(m_discard), [self = shared_from_this()](error_code error, std::size_t) {
        if (self->m_state != State::Lingering)
            return;
        if (error)
            return self->close();
        self->drain();
    });
}

void HttpConnection::close()
{
    if (m_state == State::Closed)
        return;
    m_state = State::Closed;
    m_deadline_ms = LLONG_MAX;
    error_code ignored;
    m_socket.close(ignored);
    m_server.release(*this);
}

}
