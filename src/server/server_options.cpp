/*
 * Fills ServerOptions from a configuration file and then from the command line. Both write into
 * the same struct, so a setting keeps its default unless one of them names it, and the command
 * line, parsed last, wins. The file goes through a table from key to setter, the command line
 * through CLI11. The two state their ranges separately, so a changed limit has to be changed in
 * both.
 */
#include "server/server_options.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <sstream>

#include "platform/safe_files.h"

namespace {

// 65536 bytes.
constexpr size_t LargestConfig = 64 << 10;

// Takes the whole text as one decimal number within the bounds. An empty text is tested for by
// itself, since strtoll would stop at its end and give 0; errno shows a number too large for long
// long. `number` is written even when the result is false.
bool Whole(const std::string& value, long long low, long long high, long long& number) {
  char* end = nullptr;
  errno = 0;
  number = std::strtoll(value.c_str(), &end, 10);
  return !value.empty() && *end == '\0' && errno == 0 && number >= low && number <= high;
}

// The carriage return is included so that files with Windows line ends work. For "  port \r" the
// first kept index is 2 and the last 5, so 5 - 2 + 1 = 4 characters remain.
std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace

// Stops at the first bad line; settings from the lines before it stay in `o`, so after false the
// options should not be used. A key given twice takes its later value.
bool ReadServerConfig(const std::string& text, ServerOptions& o, std::string& error) {
  // Makes a setter bound to one field of `o` by reference. The range is tested before the cast, so
  // a value too large for a narrower field is refused and not cut short.
  auto whole = [](auto& field, long long low, long long high) {
    return [&field, low, high](const std::string& value) {
      long long number;
      if (!Whole(value, low, high, number)) return false;
      field = static_cast<std::remove_reference_t<decltype(field)>>(number);
      return true;
    };
  };
  auto text_ = [](std::string& field) {
    return [&field](const std::string& value) {
      field = value;
      return true;
    };
  };
  // Each setter returns false to refuse a value, which ends the reading with an error.
  const std::map<std::string, std::function<bool(const std::string&)>> keys = {
      {"db", text_(o.sqlitePath)},
      {"postgres", text_(o.postgres)},
      {"address", text_(o.address)},
      {"port", whole(o.port, 0, 65535)},
      {"page", text_(o.page)},
      {"admin_token",
       [&o](const std::string& value) {
         o.adminToken = value;
         return value.size() >= 16;  // a token short enough to guess is none
       }},
      {"max_bytes", whole(o.mostBytes, 1024, 64 << 20)},
      {"max_ticks", whole(o.limits.mostTicks, 1, uint64_t{1} << 28)},
      {"cpu_seconds", whole(o.limits.cpuSeconds, 1, 3600)},
      {"checkers", whole(o.checkers, 0, 1024)},
      {"queue", whole(o.waiting, -1, 100000)},
      {"per_minute", whole(o.perMinute, 1, 1000000)},
      {"request_seconds", whole(o.requestSeconds, 1, 3600)},
      {"forwarded_for",
       [&o](const std::string& value) {
         if (value != "yes" && value != "no") return false;
         o.forwardedFor = value == "yes";
         return true;
       }},
  };
  std::istringstream lines(text);
  int number = 0;
  for (std::string line; std::getline(lines, line);) {
    ++number;
    line = Trimmed(line);
    if (line.empty() || line[0] == '#') continue;
    // Splits at the first '=', so a value may contain more of them: "postgres = host=db user=q"
    // gives the key "postgres" and the value "host=db user=q".
    const size_t equals = line.find('=');
    const std::string key = Trimmed(line.substr(0, equals));
    const auto it = keys.find(key);
    // Without '=' the key above is the whole line, so even a known name alone is refused here.
    if (equals == std::string::npos || it == keys.end()) {
      error = "line " + std::to_string(number) + ": no such setting: " + line.substr(0, 40);
      return false;
    }
    if (!it->second(Trimmed(line.substr(equals + 1)))) {
      // Names the key but not the value, so a refused token is not printed.
      error = "line " + std::to_string(number) + ": a value out of range for " + key;
      return false;
    }
  }
  return true;
}

// Returns an exit status when the program should end: 0 after help, 2 after an error. Nothing
// returned means the options are ready and the server can start.
std::optional<int> ParseServerOptions(int argc, char** argv, ServerOptions& options,
                                      std::ostream& out, std::ostream& err) {
  // The configuration file first, so that the command line overrides it.
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--config") != 0) continue;
    std::string text, error;
    // A regular file of a sane size: never a FIFO or a device that would hang the start.
    if (const int failure = ReadFileGuarded(argv[i + 1], LargestConfig, text); failure != 0) {
      error = FileErrorText(failure);
    }
    if (!error.empty() || !ReadServerConfig(text, options, error)) {
      err << "quentaro-server: " << argv[i + 1] << ": " << error << "\n";
      return 2;
    }
  }
  CLI::App app("The shared high-score table: every entry a run the server has played itself.",
               "quentaro-server");
  // The file has been read above; the option is declared so that CLI11 accepts it and lists it in
  // the help.
  std::string config;
  app.add_option("--config", config, "key = value lines: the settings below, and admin_token");
  app.add_option("--db", options.sqlitePath, "the SQLite database (made when missing)");
  app.add_option("--postgres", options.postgres, "a PostgreSQL connection string, instead");
  app.add_option("--address", options.address, "the address to listen on");
  app.add_option("--port", options.port, "the port")->check(CLI::Range(0, 65535));
  app.add_option("--page", options.page, "the browser build's folder, served at /");
  app.add_option("--max-bytes", options.mostBytes, "the largest run taken")
      ->check(CLI::Range(1024, 64 << 20));
  app.add_option("--max-ticks", options.limits.mostTicks, "the longest run taken, in ticks")
      ->check(CLI::Range(uint64_t{1}, uint64_t{1} << 28));
  app.add_option("--cpu-seconds", options.limits.cpuSeconds, "CPU time a check may take")
      ->check(CLI::Range(1, 3600));
  app.add_option("--checkers", options.checkers, "runs checked at once (0: one a core)")
      ->check(CLI::Range(0, 1024));
  // -1 stands for twice the number of checkers, worked out in ScoreServer's constructor.
  app.add_option("--queue", options.waiting, "runs that may wait to be checked")
      ->check(CLI::Range(-1, 100000));
  app.add_option("--per-minute", options.perMinute, "submissions an address may send a minute")
      ->check(CLI::Range(1, 1000000));
  app.add_option("--request-seconds", options.requestSeconds,
                 "time for a request to arrive and its answer to be taken")
      ->check(CLI::Range(1, 3600));
  app.add_flag("--forwarded-for", options.forwardedFor,
               "take the address from X-Forwarded-For (behind a reverse proxy only)");
  // CLI11 writes just the options that were given, so values from the file survive. CallForHelp
  // derives from ParseError and has to be caught before it, or asking for help would count as an
  // error.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    out << app.help();
    return 0;
  } catch (const CLI::ParseError& e) {
    std::string what = e.what();
    // Keeps the error to the first line of the message.
    err << "quentaro-server: " << what.substr(0, what.find('\n')) << "\n";
    return 2;
  }
  return std::nullopt;
}
