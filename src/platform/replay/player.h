// Plays a recorded run: installs itself as the run tap and in place of the
// file calls. Each recorded keystroke enters the keyboard buffer just before
// the keyboard read it arrived before; the keys of the player at the
// keyboard are kept out. Files are read as the recording says and written
// to nowhere: the player's own files are never touched. At the end, or at
// the first sign that the run went another way, it ends the program as the
// program ends itself, through its host's Exit.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/host.h"
#include "platform/replay/recording.h"
#include "platform/replay/run_trace.h"
#include "platform/run_tap.h"
#include "platform/textfile.h"

struct PlaybackResult {
  enum class Kind { Same, Diverged, Stopped };
  Kind kind;
  std::string message;   // one line: where and how a run diverged
  uint64_t delays;       // waits played
  std::string reason{};  // how it diverged, in a few words: for a window's note
};

class Player : public RunTap {
 public:
  // `paced`: keystrokes wait for the moment they came, so the run plays at
  // its original speed (a window); otherwise it plays as fast as it can.
  // `host` is the one the run plays on: its clock, its waits, its Exit.
  Player(const Recording& recording, bool paced, Host& host);

  // Installs the player as the run tap, with its file calls, until Stop.
  void Start();
  void Stop();

  // Called when the run has played out, diverged or was stopped, just before
  // the player ends the program (Exit: 1 when it diverged, else 0).
  std::function<void(const PlaybackResult&)> onEnd;
  // Called when a paced playback comes to the read it is watched from, after
  // playing what came before as fast as it can.
  std::function<void()> onWatchFrom;
  // Every keystroke of the window's (the playback's controls).
  std::function<void(Keystroke)> onHostKeystroke;
  // A ball is lost, a board ends, or a screen begins to wait for a key.
  std::function<void()> onMark;
  // A paced playback spends at most a moment on a screen waiting for a key
  // (a menu, "press a key"), however long the recorded run spent there.
  bool skipKeyWaits = false;

  // The level of the game in progress (0: none is).
  int Level() const { return level_; }

  // The host's keyboard: a keystroke the game never sees. Esc held for a
  // second (the keystroke and its typematic repeats) stops the playback.
  bool HostKeystroke(Keystroke key) override;
  void ReadBegins() override;
  void ReadEnds(bool characterWaiting) override { trace_.ReadEnds(characterWaiting); }
  void DelayBegins(uint16_t ms) override;
  void SpeakerSet(uint16_t hz) override { trace_.SpeakerSet(hz); }
  void Milestone() override;
  void ProgramEnds(int code) override;
  // The game waits for a keystroke that the recording does not have.
  [[noreturn]] void NoKeystroke();

  const RunTrace& Trace() const { return trace_; }
  const Recording& Played() const { return recording_; }
  // How the run went once RunToEnd gave `exitCode`: as the player judged
  // it, or, where it never came to judge, how the program ended.
  PlaybackResult Outcome(std::optional<int> exitCode) const;

 private:
  struct MemoryFile {
    std::string contents;
    size_t position = 0;
    bool forWriting = false;
    uint64_t open = 0;  // the open for reading that made it: its version
  };
  static int OpenAt(int folder, const char* path, int flags, mode_t mode);
  static ssize_t Read(int fd, void* buffer, size_t count);
  static ssize_t Write(int fd, const void* buffer, size_t count);
  static int Fsync(int fd);
  static int Close(int fd);
  static int RenameAt(int folder, const char* from, const char* to, bool replace);
  static int UnlinkAt(int folder, const char* name);
  static int MkdirAt(int folder, const char* name, mode_t mode);
  static int Fstat(int fd, struct stat* status);
  static int Stat(const char* path, struct stat* status);
  static int Fchmod(int fd, mode_t mode);
  static int Fchown(int fd, uid_t owner, gid_t group);
  static ssize_t Readlink(const char* path, char* buffer, size_t size);
  // The file as a look at it finds it: a regular file of `size` bytes whose
  // version is the open for reading that found it.
  static void Describe(struct stat* status, size_t size, uint64_t version);
  // The player whose file calls are installed.
  static Player& Installed() { return static_cast<Player&>(*TheRunTap()); }

  [[noreturn]] void End(PlaybackResult::Kind kind, const std::string& message,
                        const std::string& reason = "");
  // `what` says how, `detail` (if any) more for the one-line message.
  [[noreturn]] void Diverged(const std::string& what, const std::string& detail = "");
  // The run has come to the step at which the host ended it.
  bool AtHostEnd() const;
  void CheckStop();
  void CompareCheckpoint();
  void WaitFor(uint64_t ms);
  // With skipKeyWaits, brings the moment `ms` closer when the run waited
  // for a key until then.
  void ShortenKeyWait(uint64_t ms);
  void WatchFromHere();
  std::string Where() const;

  const Recording& recording_;
  bool paced_;
  Host& host_;
  std::optional<TapInstalled> installed_;
  std::optional<PlaybackResult> result_;
  RunTrace trace_;
  RecordedKeystrokes::Iterator nextKey_;
  uint64_t playedMs_ = 0;  // when the last keystroke played came
  size_t nextFile_ = 0, nextCheckpoint_ = 0;
  Checkpoint lastMatched_{};
  int64_t startMicros_ = 0;
  int64_t escFirst_ = -1, escLast_ = -1;  // the Esc being held
  bool stopAsked_ = false;
  int64_t lastDelayAt_ = 0;  // when the last wait began
  bool afterRead_ = false;   // nothing but keyboard reads since the last wait
  int level_ = 0;
  bool watching_;  // at the original pace
  uint64_t opens_ = 0;
  std::map<std::string, RecordedFile> files_;  // what each file holds now
  // The open for reading that last found each file there (0: it was not).
  std::map<std::string, uint64_t> lastRead_;
  uint64_t stats_ = 0;
  size_t nextChangedStat_ = 0;
  std::map<int, MemoryFile> openFiles_;
  int nextFd_ = 1000;
};
