#include "server/checkers.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>

namespace {

const char* const Busy = "the server cannot check runs now";

// What a check answers on its pipe: "1" and one line an entry (score,
// level, name), or "0" and the reason.
std::string EncodeCheck(const RunCheck& check) {
  if (!check.ok) return "0" + check.reason;
  std::string out = "1";
  for (const SavedEntry& e : check.entries) {
    out += std::to_string(e.score) + " " + std::to_string(e.level) + " " + e.name + "\n";
  }
  return out;
}

RunCheck DecodeCheck(const std::string& text) {
  if (text.empty() || (text[0] != '0' && text[0] != '1')) {
    return {false, "the check of the run failed", {}};
  }
  if (text[0] == '0') return {false, text.substr(1), {}};
  RunCheck check{true, "", {}};
  for (size_t at = 1; at < text.size();) {
    const size_t end = text.find('\n', at);
    const std::string line = text.substr(at, end - at);
    at = end == std::string::npos ? text.size() : end + 1;
    const size_t space1 = line.find(' '), space2 = line.find(' ', space1 + 1);
    if (end == std::string::npos || space2 == std::string::npos) {
      return {false, "the check of the run failed", {}};
    }
    check.entries.push_back({line.substr(space2 + 1), std::stoll(line.substr(0, space1)),
                             std::stoi(line.substr(space1 + 1, space2 - space1 - 1))});
  }
  return check;
}

void WriteAll(int fd, const std::string& bytes) {
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return;
    done += static_cast<size_t>(put);
  }
}

std::string ReadAll(int fd) {
  std::string bytes;
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return bytes;
    bytes.append(buffer, static_cast<size_t>(got));
  }
}

// What a request carries besides its two handles (the run, the answer's pipe).
struct Request {
  RunLimits limits;
};

// A request as one message on the socket, with room for its two handles.
struct RequestMessage {
  Request request{};
  char control[CMSG_SPACE(2 * sizeof(int))] = {};
  iovec data{&request, sizeof request};
  msghdr message{};
  RequestMessage() {
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
  }
  RequestMessage(const RequestMessage&) = delete;
};

// One check: the run played in a process of its own under its limits, and
// what came of it written to `answer`.
[[noreturn]] void Supervise(void (*program)(), int run, int answer, const RunLimits& limits) {
  signal(SIGCHLD, SIG_DFL);
  signal(SIGALRM, SIG_DFL);
  int result[2];
  if (pipe(result) != 0) _exit(1);
  const pid_t child = fork();
  if (child == 0) {
    close(result[0]);
    close(answer);
    const rlimit cpu{static_cast<rlim_t>(limits.cpuSeconds),
                     static_cast<rlim_t>(limits.cpuSeconds) + 1};
    const rlimit noFiles{0, 0};  // the replay's files are in memory
    setrlimit(RLIMIT_CPU, &cpu);
    setrlimit(RLIMIT_FSIZE, &noFiles);
    alarm(static_cast<unsigned>(2 * limits.cpuSeconds + 1));
    lseek(run, 0, SEEK_SET);
    const std::string bytes = ReadAll(run);
    close(run);
    WriteAll(result[1], EncodeCheck(CheckRun(bytes, limits, program)));
    _exit(0);
  }
  close(result[1]);
  close(run);
  std::string said = child > 0 ? ReadAll(result[0]) : "";
  int status = 0;
  while (child > 0 && waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (child > 0 && WIFSIGNALED(status) &&
      (WTERMSIG(status) == SIGXCPU || WTERMSIG(status) == SIGKILL || WTERMSIG(status) == SIGALRM)) {
    said = "0the run takes longer to check than this server allows (" +
           std::to_string(limits.cpuSeconds) + " s)";
  } else if (child <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    said = "0the check of the run failed";
  }
  WriteAll(answer, said);
  _exit(0);
}

// The process the checks are forked from: one thread, forever, until the
// server goes.
void ReapChecks(int) {
  const int saved = errno;
  while (waitpid(-1, nullptr, WNOHANG) > 0) {
  }
  errno = saved;
}

[[noreturn]] void ForkChecks(int socket, void (*program)()) {
  // Each check's supervisor is waited for as it ends, so that the checks'
  // CPU time counts as this process's children's, and so the server's.
  struct sigaction reap {};
  reap.sa_handler = ReapChecks;
  sigaction(SIGCHLD, &reap, nullptr);
  for (;;) {
    RequestMessage m;
    msghdr& message = m.message;
    const Request& request = m.request;
    const ssize_t got = recvmsg(socket, &message, MSG_CMSG_CLOEXEC);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) _exit(0);  // the server is gone
    const cmsghdr* header = CMSG_FIRSTHDR(&message);
    if (header == nullptr || header->cmsg_type != SCM_RIGHTS ||
        header->cmsg_len != CMSG_LEN(2 * sizeof(int))) {
      continue;
    }
    int fds[2];
    std::memcpy(fds, CMSG_DATA(header), sizeof fds);
    if (got == sizeof request && fork() == 0) {
      close(socket);
      Supervise(program, fds[0], fds[1], request.limits);
    }
    close(fds[0]);
    close(fds[1]);
  }
}

}  // namespace

Checkers::Checkers(void (*program)()) {
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    // Nothing of the server's stays open here, so nothing reaches a check.
    close_range(3, pair[1] - 1, 0);
    close_range(pair[1] + 1, ~0U, 0);
    ForkChecks(pair[1], program);
  }
  close(pair[1]);
  if (pid_ < 0) {
    close(pair[0]);
    return;
  }
  socket_ = pair[0];
}

Checkers::~Checkers() {
  if (socket_ >= 0) close(socket_);  // and the process ends
  if (pid_ > 0) waitpid(pid_, nullptr, 0);
}

RunCheck Checkers::Check(std::string_view bytes, const RunLimits& limits) {
  const int run = memfd_create("run", MFD_CLOEXEC);
  int answer[2] = {-1, -1};
  if (socket_ < 0 || run < 0 || pipe2(answer, O_CLOEXEC) != 0) {
    if (run >= 0) close(run);
    return {false, Busy, {}};
  }
  WriteAll(run, std::string(bytes));
  RequestMessage m;
  m.request.limits = limits;
  msghdr& message = m.message;
  const Request& request = m.request;
  cmsghdr* header = CMSG_FIRSTHDR(&message);
  header->cmsg_level = SOL_SOCKET;
  header->cmsg_type = SCM_RIGHTS;
  header->cmsg_len = CMSG_LEN(2 * sizeof(int));
  const int fds[2] = {run, answer[1]};
  std::memcpy(CMSG_DATA(header), fds, sizeof fds);
  const bool sent = sendmsg(socket_, &message, MSG_NOSIGNAL) == sizeof request;
  close(run);
  close(answer[1]);
  if (!sent) {
    close(answer[0]);
    return {false, Busy, {}};
  }
  // The check ends itself by its limits; this is only in case it cannot.
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(2 * limits.cpuSeconds + 5);
  std::string said;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd p{answer[0], POLLIN, 0};
    if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) == 0) break;
    char buffer[4096];
    const ssize_t got = read(answer[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    said.append(buffer, static_cast<size_t>(got));
  }
  close(answer[0]);
  return DecodeCheck(said);
}
