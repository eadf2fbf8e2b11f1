// Servers of a test's own for connections that never get an answer: one that accepts every
// connection on 127.0.0.1 and never writes a byte (a hung server, a port forwarded to nothing),
// counting the connections it holds at once; and a port where nothing listens.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace testservers {

// A socket bound to a free port of 127.0.0.1; 0 as its port when that fails.
inline int boundSocket(int &port)
{
    port = 0;
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    return fd;
}

} // namespace testservers

class SilentServer
{
public:
    SilentServer()
    {
        m_listener = testservers::boundSocket(m_port);
        if (m_port == 0 || ::listen(m_listener, 64) != 0) {
            m_port = 0;
            return;
        }
        m_thread = std::thread([this] { serve(); });
    }
    ~SilentServer()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_listener >= 0)
            ::close(m_listener);
    }
    SilentServer(const SilentServer &) = delete;
    SilentServer &operator=(const SilentServer &) = delete;

    int port() const { return m_port; }
    // Connections accepted so far, those the clients still hold open, and the most held at once.
    int accepted() const { return m_accepted; }
    int open() const { return m_open; }
    int mostOpenAtOnce() const { return m_most; }

private:
    void serve()
    {
        std::vector<int> clients;
        while (!m_stop) {
            std::vector<pollfd> watched{{m_listener, POLLIN, 0}};
            for (int client : clients)
                watched.push_back({client, POLLIN, 0});
            if (::poll(watched.data(), watched.size(), 20) <= 0)
                continue;
            if (watched[0].revents & POLLIN) {
                const int client = ::accept(m_listener, nullptr, nullptr);
                if (client >= 0) {
                    clients.push_back(client);
                    ++m_accepted;
                    m_most = std::max(m_most.load(), ++m_open);
                }
            }
            // What a client sends is read and dropped; a client that hangs up is let go.
            for (std::size_t i = 1; i < watched.size(); ++i) {
                if (!(watched[i].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                char buffer[512];
                if (::recv(watched[i].fd, buffer, sizeof buffer, 0) > 0)
                    continue;
                ::close(watched[i].fd);
                clients.erase(std::find(clients.begin(), clients.end(), watched[i].fd));
                --m_open;
            }
        }
        for (int client : clients)
            ::close(client);
    }

    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_accepted{0};
    std::atomic<int> m_open{0};
    std::atomic<int> m_most{0};
    std::thread m_thread;
};

// A port of 127.0.0.1 that is held but not listened on: every connection to it is refused.
class ClosedPort
{
public:
    ClosedPort() { m_socket = testservers::boundSocket(m_port); }
    ~ClosedPort()
    {
        if (m_socket >= 0)
            ::close(m_socket);
    }
    ClosedPort(const ClosedPort &) = delete;
    ClosedPort &operator=(const ClosedPort &) = delete;
    int port() const { return m_port; }

private:
    int m_socket = -1;
    int m_port = 0;
};
