/*
 * Sends runs to the score server over HTTP, at once for a file the user names or from a background
 * thread. ShareRun writes a run into the folder and then queues its name; SendWaiting takes names
 * off the queue, sends each file with SubmitRun and deletes it once the answer is final.
 * StartSharing must come before ShareRun, which otherwise does nothing, and it queues what earlier
 * starts left. Both threads change the queue, under the mutex; url, note and folder are set before
 * the thread starts and then stay as they are.
 */
#include "shared_table.h"

#include <curl/curl.h>
#include <dirent.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/posix/loaded_library.h"
#include "platform/replay/recording.h"
#include "platform/safe_files.h"

namespace {

constexpr const char* UnsentFolder = "unsent";
constexpr size_t LargestRun = 1 << 20;
constexpr size_t LargestAnswer = 64 << 10;
constexpr const char* ComesLater = "; it is sent at the next start";

// libcurl and what it brings are loaded, and started, when the first run is
// sent or about to be: a game that shares nothing never loads them.
struct CurlCalls {
  // Declared first because members are initialised in order and each pointer below is looked up in
  // it.
  LoadedLibrary library{"libcurl.so.4"};
#define CURL_CALL(name) \
  decltype(&::curl_##name) name = library.Find<decltype(&::curl_##name)>("curl_" #name);
  CURL_CALL(global_init)
  CURL_CALL(easy_init)
  CURL_CALL(easy_setopt)
  CURL_CALL(easy_perform)
  CURL_CALL(easy_getinfo)
  CURL_CALL(easy_cleanup)
  CURL_CALL(easy_strerror)
  CURL_CALL(slist_append)
  CURL_CALL(slist_free_all)
#undef CURL_CALL
  CurlCalls() {
    if (library.Error().empty()) global_init(CURL_GLOBAL_DEFAULT);
  }
};

const CurlCalls& Curl() {
  static const CurlCalls calls;
  return calls;
}

size_t TakeAnswer(char* data, size_t size, size_t count, void* user) {
  auto& answer = *static_cast<std::string*>(user);
  // A return that differs from the bytes offered makes libcurl end the transfer with an error, so
  // an answer over 65,536 bytes counts as not sent.
  if (answer.size() + size * count > LargestAnswer) return 0;
  answer.append(data, size * count);
  return size * count;
}

// The value of "key" in the server's answer, as plain printable text.
std::string Field(const std::string& answer, const std::string& key) {
  // A search for the quoted key, not a JSON parser: in {"rank":12,"id":5} the key rank gives "12",
  // ending at the comma. A missing key gives an empty string, and a value is cut at 80 characters.
  const std::string quoted = "\"" + key + "\":";
  size_t at = answer.find(quoted);
  if (at == std::string::npos) return "";
  at += quoted.size();
  std::string value;
  const bool text = at < answer.size() && answer[at] == '"';
  for (size_t i = at + (text ? 1 : 0); i < answer.size() && value.size() < 80; ++i) {
    const char c = answer[i];
    if (text ? c == '"' : (c == ',' || c == '}')) break;
    if (c == '\\') {
      ++i;  // an escaped character stands for itself; \uXXXX for a "?"
      if (i < answer.size() && answer[i] == 'u') {
        // From the u to the last of its four digits; the loop's own step moves past that.
        i += 4;
        value += '?';
        continue;
      }
      if (i >= answer.size()) break;
    }
    value += static_cast<unsigned char>(answer[i]) >= ' ' && answer[i] != 0x7F ? answer[i] : '?';
  }
  return value;
}

// The runs waiting to be sent, and the thread that sends them.
struct Sharing {
  std::string url;
  std::function<void(const std::string&)> note;
  int folder = -1;
  std::mutex mutex;
  std::condition_variable more;
  std::deque<std::string> waiting;  // names in the folder
};
Sharing* sharing = nullptr;  // never freed: the thread may outlive main

// The names the game gives the runs it keeps: run-YYYYMMDD-HHMMSS-N.qrec.
bool IsUnsentName(const std::string& name) {
  return name.size() > 9 && name.starts_with("run-") && name.ends_with(".qrec") &&
         std::all_of(name.begin() + 4, name.end() - 5,
                     [](char c) { return (c >= '0' && c <= '9') || c == '-'; });
}

int OpenUnsentFolder() {
  const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
  int fd = SystemFileCalls.openat(AT_FDCWD, UnsentFolder, flags, 0);
  // Only a missing folder is created; a link or a plain file under that name is refused by the
  // flags and gives a negative descriptor.
  if (fd < 0 && errno == ENOENT && SystemFileCalls.mkdirat(AT_FDCWD, UnsentFolder, 0700) == 0) {
    fd = SystemFileCalls.openat(AT_FDCWD, UnsentFolder, flags, 0);
  }
  return fd;
}

void SendWaiting(Sharing& s) {
  for (;;) {
    std::string name;
    {
      // The lock covers just the queue, so ShareRun does not wait while a run is being sent.
      std::unique_lock lock(s.mutex);
      s.more.wait(lock, [&s] { return !s.waiting.empty(); });
      name = s.waiting.front();
      s.waiting.pop_front();
    }
    std::string run;
    // A file that cannot be read stays, but its name has left the queue, so it is next tried at a
    // later start.
    if (ReadFileGuarded(s.folder, name, LargestRun, run, false) != 0) continue;
    const SubmitResult result = SubmitRun(s.url, run);
    // A run the server has taken, or will never take, is done with.
    if (result.kind != SubmitResult::Kind::NotSent)
      SystemFileCalls.unlinkat(s.folder, name.c_str());
    s.note(result.note + (result.kind == SubmitResult::Kind::NotSent ? ComesLater : ""));
  }
}

}  // namespace

SubmitResult SubmitRun(const std::string& url, const std::string& run) {
  const CurlCalls& c = Curl();
  if (!c.library.Error().empty()) {
    return {SubmitResult::Kind::NotSent, "Shared table: not sent (" + c.library.Error() + ")"};
  }
  CURL* curl = c.easy_init();
  if (curl == nullptr) return {SubmitResult::Kind::NotSent, "Shared table: not sent"};
  std::string address = url;
  while (!address.empty() && address.back() == '/') address.pop_back();
  address += "/api/runs";
  std::string answer;
  curl_slist* headers = c.slist_append(nullptr, "Content-Type: application/octet-stream");
  // A header with no value removes libcurl's own, so a large body goes out without waiting for a
  // 100 Continue.
  headers = c.slist_append(headers, "Expect:");
  c.easy_setopt(curl, CURLOPT_URL, address.c_str());
  c.easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  c.easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  c.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  c.easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 10L);
  c.easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
  c.easy_setopt(curl, CURLOPT_USERAGENT, "quentaro/" QUENTARO_PROGRAM_VERSION);
  c.easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  // libcurl keeps this pointer and does not copy the bytes: run must live until easy_perform
  // returns. The size is given because the bytes may include zeros, where a string would end.
  c.easy_setopt(curl, CURLOPT_POSTFIELDS, run.data());
  c.easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(run.size()));
  c.easy_setopt(curl, CURLOPT_WRITEFUNCTION, TakeAnswer);
  c.easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
  const CURLcode sent = c.easy_perform(curl);
  long status = 0;
  c.easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  c.slist_free_all(headers);
  c.easy_cleanup(curl);
  if (sent != CURLE_OK) {
    return {SubmitResult::Kind::NotSent,
            std::string("Shared table: not sent (") + c.easy_strerror(sent) + ")"};
  }
  // The rank must be there too: a 200 without one is not taken for an entry, and the run is kept.
  if ((status == 200 || status == 201) && !Field(answer, "rank").empty()) {
    return {SubmitResult::Kind::Entered, "Shared table: rank " + Field(answer, "rank")};
  }
  // These two are taken as final, so SendWaiting deletes the run's file. Other answers, 429 or 503
  // for instance, leave it for the next start.
  if (status == 400 || status == 413) {
    const std::string why = Field(answer, "error");
    return {
        SubmitResult::Kind::Refused,
        "Shared table: refused (" + (why.empty() ? "HTTP " + std::to_string(status) : why) + ")"};
  }
  return {SubmitResult::Kind::NotSent,
          "Shared table: not sent (the server answered " + std::to_string(status) + ")"};
}

void StartSharing(const std::string& url, std::function<void(const std::string&)> note) {
  Curl();  // before the thread that sends
  sharing = new Sharing;
  sharing->url = url;
  sharing->note = std::move(note);
  sharing->folder = OpenUnsentFolder();
  if (sharing->folder < 0) {
    sharing->note(std::string("Shared table: no folder \"") + UnsentFolder +
                  "\" for the runs to send");
    return;
  }
  // What the last runs left, oldest first.
  if (DIR* list =
          fdopendir(SystemFileCalls.openat(sharing->folder, ".", O_RDONLY | O_DIRECTORY, 0))) {
    std::vector<std::string> names;
    while (const dirent* entry = readdir(list)) {
      if (IsUnsentName(entry->d_name)) names.push_back(entry->d_name);
    }
    // This also closes the descriptor opened for "."; folder itself stays open for the sending
    // thread.
    closedir(list);
    std::sort(names.begin(), names.end());
    sharing->waiting.assign(names.begin(), names.end());
  }
  std::thread(SendWaiting, std::ref(*sharing)).detach();
}

void ShareRun(const Recording& game) {
  if (sharing == nullptr || sharing->folder < 0) return;
  char stamp[32];
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string bytes = EncodeRecording(game);
  WriteRules rules;
  rules.replace = false;
  // Games that end within the same second get -1, -2 and so on, since an existing file is not
  // replaced.
  for (int n = 1; n < 1000; ++n) {
    const std::string name = std::string("run-") + stamp + "-" + std::to_string(n) + ".qrec";
    const int error = WriteFileSafely(sharing->folder, name, bytes, rules);
    if (error == EEXIST) continue;
    if (error != 0) {
      sharing->note("Shared table: the run cannot be kept to send (" + FileErrorText(error) + ")");
      return;
    }
    // Queued only after the file is written, so the thread finds it there, and a program that ends
    // before the sending leaves it for the next start.
    std::lock_guard lock(sharing->mutex);
    sharing->waiting.push_back(name);
    sharing->more.notify_one();
    return;
  }
}

int SubmitRecordingFile(const std::string& url, const std::string& path) {
  if (url.empty()) {
    std::fprintf(stderr, "quentaro: --submit needs score_server (or --score-server URL)\n");
    return 1;
  }
  Recording recording;
  std::string error;
  if (!LoadRecording(path, recording, error)) {
    std::fprintf(stderr, "quentaro: %s\n", error.c_str());
    return 1;
  }
  // Decoded and encoded again, so a file that does not load as a recording fails above and is
  // never sent.
  const SubmitResult result = SubmitRun(url, EncodeRecording(recording));
  std::printf("%s: %s\n", path.c_str(), result.note.c_str());
  return result.kind == SubmitResult::Kind::Entered ? 0 : 1;
}
