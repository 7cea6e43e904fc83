#pragma once

#include "platform/core/Clock.h"

#include <httplib.h>

#include <atomic>
#include <string>

namespace vx {

// One accepted connection as httplib reads and writes it: reads start with the bytes already
// received and wait no later than the request's deadline; writes are gathered so that a reply
// leaves in one send, sent when the reply is done or before the next read (an interim
// "100 Continue" must reach the client before its body can come).
class ConnectionStream final : public httplib::Stream {
public:
    static constexpr std::size_t FLUSH_BYTES = 256 * 1024;
    static constexpr long long WRITE_TIMEOUT_MS = 10 * 1000;

    // received: bytes read ahead; deadline_ms on clock; stopping ends any wait at once.
    ConnectionStream(
        int fd, std::string received, long long deadline_ms, Clock const& clock, std::atomic<bool> const& stopping);

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* ptr, size_t size) override;
    ssize_t write(char const* ptr, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    socket_t socket() const override { return m_fd; }

    // Sends what is gathered; false when the client is gone or too slow to take it.
    bool flush();
    // True once a read or write failed: the connection cannot carry another request.
    bool broken() const { return m_broken; }
    static std::string remote_ip(int fd);

    // Bytes received past the request that was served: the start of the next one.
    std::string leftover() const { return m_in.substr(m_in_used); }

private:
    // Waits for the socket to be ready for events until the deadline (reads) or the write time-out.
    bool wait_for(short events, long long until_ms) const;

    int m_fd;
    std::string m_in;
    std::size_t m_in_used { 0 };
    std::string m_out;
    long long m_deadline_ms;
    bool m_broken { false };
    Clock const& m_clock;
    std::atomic<bool> const& m_stopping;
};

}
