#pragma once

#include <optional>
#include <string>

// A bare TCP connection to the back end, for tests that need control over what goes on the wire
// and when: idle or trickling clients, pipelined requests, other loopback source addresses.
class RawConnection {
public:
    struct Reply {
        int status { 0 };
        std::string head;
        std::string body;
    };

    // Connects from source (a loopback address such as "127.0.0.2") to the base URL's port.
    RawConnection(std::string const& base_url, std::string const& source = "127.0.0.1");
    ~RawConnection();
    RawConnection(RawConnection const&) = delete;
    RawConnection& operator=(RawConnection const&) = delete;

    bool send(std::string const& bytes);
    // Closes the sending side, as a client does after its last request.
    void finish_sending();
    // The next reply, or nullopt when the server closes the connection or wait_ms pass first.
    std::optional<Reply> reply(int wait_ms = 10000);
    // True once the server has read everything sent so far, within wait_ms.
    bool taken_by_server(int wait_ms = 10000) const;
    // True when the server closes the connection within wait_ms; what it sends first is skipped.
    bool closed_by_server(int wait_ms = 10000);

    static std::string post(std::string const& path, std::string const& body);

private:
    bool fill(int wait_ms);

    int m_fd { -1 };
    std::string m_in;
};
