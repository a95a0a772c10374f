// The server's configuration: every setting in range or refused with its
// line, and no file that is not a plain file of a sane size can stall the
// start.
#include "server/server_options.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sstream>

#include "scratch_directory.h"

namespace {

TEST(ServerConfigTest, SettingsAreTakenOrRefusedByTheirLine) {
  const struct {
    const char* text;
    bool ok;
    const char* error;
  } cases[] = {
      {"# a comment\n\nport = 9000\nadmin_token = 0123456789abcdef\n", true, ""},
      {"max_ticks = 100\ncpu_seconds = 2\nqueue = 0\nforwarded_for = yes\n", true, ""},
      {"port = 70000\n", false, "line 1: a value out of range for port"},
      {"port = 80x\n", false, "line 1: a value out of range for port"},
      {"\nadmin_token = short\n", false, "line 2: a value out of range for admin_token"},
      {"cpu_seconds = 0\n", false, "line 1: a value out of range for cpu_seconds"},
      {"forwarded_for = maybe\n", false, "line 1: a value out of range for forwarded_for"},
      {"colour = red\n", false, "line 1: no such setting: colour = red"},
      {"port 8080\n", false, "line 1: no such setting: port 8080"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Made anew for each case, so that no setting or error carries over from the one before.
    ServerOptions options;
    std::string error;
    EXPECT_EQ(ReadServerConfig(c.text, options, error), c.ok);
    EXPECT_EQ(error, c.error);
  }
  // The loop above looks only at the result and the error; this shows that accepted values reach
  // their fields.
  ServerOptions options;
  std::string error;
  ASSERT_TRUE(ReadServerConfig("port = 9000\nadmin_token = 0123456789abcdef\n", options, error));
  EXPECT_EQ(options.port, 9000);
  EXPECT_EQ(options.adminToken, "0123456789abcdef");
}

TEST(ServerConfigTest, TheCommandLineOverridesTheFileAndNoOddFileIsRead) {
  ScratchDirectory scratch;
  WriteWholeFile("server.conf", "port = 9000\nper_minute = 5\n");
  // Opening a FIFO for reading blocks until someone opens it for writing, and nobody does here: a
  // parser that simply opened it would hang the test.
  mkfifo("fifo.conf", 0600);
  // The text is one long comment line, with no bad setting in it, so what is put to the test is
  // the size.
  WriteWholeFile("huge.conf", std::string(100000, '#'));
  const struct {
    std::vector<std::string> args;
    // nullopt means that the program goes on to start; a number is the code it should exit with.
    std::optional<int> exit;
    // Compared only where exit is nullopt; the 8080 of the refused cases is not looked at.
    int port;
  } cases[] = {
      {{"--config", "server.conf"}, std::nullopt, 9000},
      {{"--config", "server.conf", "--port", "9001"}, std::nullopt, 9001},
      {{"--config", "fifo.conf"}, 2, 8080},
      {{"--config", "huge.conf"}, 2, 8080},
      {{"--config", "missing.conf"}, 2, 8080},
      {{"--port", "99999"}, 2, 8080},
      {{"--no-such-option"}, 2, 8080},
  };
  for (const auto& c : cases) {
    std::vector<char*> argv{const_cast<char*>("quentaro-server")};
    // The pointers lead into the strings of c.args, which outlive the call.
    for (const std::string& a : c.args) argv.push_back(const_cast<char*>(a.c_str()));
    ServerOptions options;
    std::ostringstream out, err;
    EXPECT_EQ(ParseServerOptions(static_cast<int>(argv.size()), argv.data(), options, out, err),
              c.exit)
        << c.args[0] << " " << err.str();
    const std::string said = err.str();
    if (c.exit) {
      // A refusal is told in exactly one line on err.
      EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    } else {
      EXPECT_EQ(options.port, c.port);
    }
  }
}

}  // namespace
