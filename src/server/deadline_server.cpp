#include "server/deadline_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int RequestsPerConnection = 5;
constexpr std::chrono::milliseconds KeepAlive{2000};
constexpr std::chrono::milliseconds Linger{1000};

// Closes a connection so its client reads the answer: a client still sending
// a body the server refused (a run over the size cap) would otherwise have
// the answer thrown away by the reset a close with unread bytes sends. So
// the server says it is done writing, then reads and drops what still comes,
// for a second at most, before it closes.
void CloseLingering(int sock) {
  ::shutdown(sock, SHUT_WR);
  const auto end = Clock::now() + Linger;
  char dropped[16384];
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    if (left <= 0) break;
    pollfd p{sock, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    const ssize_t got = ::recv(sock, dropped, sizeof dropped, 0);
    if (got == 0 || (got < 0 && errno != EINTR)) break;
  }
  ::close(sock);
}

// A socket whose reads and writes all end by one deadline.
class DeadlineStream : public httplib::Stream {
 public:
  DeadlineStream(int fd, Clock::time_point deadline) : fd_(fd), deadline_(deadline) {}

  bool is_readable() const override { return Wait(POLLIN); }
  bool is_writable() const override { return Wait(POLLOUT); }
  ssize_t read(char* ptr, size_t size) override {
    if (!Wait(POLLIN)) return -1;
    ssize_t got;
    do {
      got = ::recv(fd_, ptr, size, 0);
    } while (got < 0 && errno == EINTR);
    return got;
  }
  ssize_t write(const char* ptr, size_t size) override {
    if (!Wait(POLLOUT)) return -1;
    ssize_t put;
    do {
      put = ::send(fd_, ptr, size, MSG_NOSIGNAL);
    } while (put < 0 && errno == EINTR);
    return put;
  }
  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    Address(getpeername, ip, port);
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    Address(getsockname, ip, port);
  }
  socket_t socket() const override { return fd_; }

 private:
  bool Wait(short events) const {
    for (;;) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now()).count();
      if (left <= 0) return false;
      pollfd p{fd_, events, 0};
      const int ready = ::poll(&p, 1, static_cast<int>(left));
      if (ready < 0 && errno == EINTR) continue;
      return ready > 0;
    }
  }
  void Address(int (*get)(int, sockaddr*, socklen_t*), std::string& ip, int& port) const {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    ip.clear();
    port = -1;
    if (get(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) return;
    char text[INET6_ADDRSTRLEN] = "";
    if (address.ss_family == AF_INET) {
      const auto* v4 = reinterpret_cast<const sockaddr_in*>(&address);
      inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
      port = ntohs(v4->sin_port);
    } else if (address.ss_family == AF_INET6) {
      const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&address);
      inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
      port = ntohs(v6->sin6_port);
    }
    ip = text;
  }

  int fd_;
  Clock::time_point deadline_;
};

}  // namespace

bool DeadlineServer::process_and_close_socket(socket_t sock) {
  bool closed = false;
  for (int i = 0; i < RequestsPerConnection && !closed && is_running(); ++i) {
    if (i > 0) {
      // The next request of a kept connection must begin soon.
      pollfd p{sock, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(KeepAlive.count())) <= 0) break;
    }
    DeadlineStream stream(sock, Clock::now() + requestTime_);
    if (!process_request(stream, i + 1 == RequestsPerConnection, closed, nullptr)) break;
  }
  CloseLingering(sock);
  return true;
}
