/*
 * Drives a recorded run step by step: keyboard reads and waits advance a RunTrace, and its counts
 * decide which keystroke, checkpoint or end is due. A failed check goes through Diverged to End,
 * which keeps the result, uninstalls the player and exits without returning. The file calls serve
 * contents by the number of the open for reading, and pass written bytes to the trace alone. Start
 * comes first: it sets the zero of the clock and installs the static file calls, which find their
 * player through the run tap. Pacing shifts that zero, startMicros_, and leaves the recorded times
 * alone.
 */
#include "platform/replay/player.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/game_in_progress.h"
#include "platform/keyboard.h"

namespace {

constexpr uint8_t EscKey = 27;
constexpr int64_t EscHeldMicros = 1000000;
// Esc keystrokes closer together than this are one key held down: the first
// typematic repeat comes at most a second after the key went down.
constexpr int64_t EscGapMicros = 1100000;
constexpr int64_t LongestPacedWait = 100000;  // so that a held Esc is seen within this
// How long a screen waiting for a key is shown when key waits are skipped.
constexpr int64_t KeyWaitShown = 600000;

}  // namespace

// Keeps a reference to the recording and an iterator into its keystrokes, so the recording must
// outlive the player and stay unchanged. With watchFrom 0 there is nothing to hurry through, and
// pacing applies from the first keystroke.
Player::Player(const Recording& recording, bool paced, Host& host)
    : recording_(recording),
      paced_(paced),
      host_(host),
      trace_(recording.checks),
      nextKey_(recording.keystrokes.begin()),
      watching_(recording.watchFrom == 0) {}

void Player::Start() {
  // A second Start must not move startMicros_ while keystrokes are being timed from it.
  if (installed_) return;
  startMicros_ = host_.Now();
  installed_.emplace(*this, FileCalls{OpenAt, Read, Write, Fsync, Close, RenameAt, UnlinkAt,
                                      MkdirAt, Fstat, Stat, Fchmod, Fchown, Readlink});
}

void Player::Stop() { installed_.reset(); }

PlaybackResult Player::Outcome(std::optional<int> exitCode) const {
  // Once End has run, its verdict stands whatever the exit code. Without one the program left
  // before the player could judge it, which counts as diverged even for code 0.
  if (result_) return *result_;
  const std::string how =
      exitCode ? "ended with code " + std::to_string(*exitCode) : "returned without ending";
  return {PlaybackResult::Kind::Diverged, "the program " + how, trace_.delays};
}

std::string Player::Where() const {
  char where[160];
  const uint64_t ms = trace_.programMs;
  // Minutes, seconds and milliseconds of the program's time: 754321 ms prints as 12:34.321.
  std::snprintf(where, sizeof where,
                "at keyboard read %" PRIu64 ", wait %" PRIu64 " (%" PRIu64 ":%02" PRIu64
                ".%03" PRIu64 " into the run)",
                trace_.reads, trace_.delays, ms / 60000, ms / 1000 % 60, ms % 1000);
  return where;
}

void Player::End(PlaybackResult::Kind kind, const std::string& message, const std::string& reason) {
  // A run that matched keeps its last screen up until the moment the recorded one ended. A
  // divergence or a stop ends at once.
  if (paced_ && watching_ && kind == PlaybackResult::Kind::Same) {
    ShortenKeyWait(recording_.end.ms);
    WaitFor(recording_.end.ms);
  }
  // The result is stored before Stop and the callback, so Outcome can already give it. Stop comes
  // before onEnd so that the callback runs with the player's file calls no longer installed.
  result_ = {kind, message, trace_.delays, reason};
  Stop();
  if (onEnd) onEnd(*result_);
  host_.Exit(kind == PlaybackResult::Kind::Diverged ? 1 : 0);
  std::abort();  // no host returns from Exit
}

void Player::Diverged(const std::string& what, const std::string& detail) {
  // The message carries the place and the detail; the reason passed on is the bare `what`, short
  // enough for a window's note.
  End(PlaybackResult::Kind::Diverged, "diverged " + Where() + ": " + what + detail, what);
}

void Player::NoKeystroke() {
  Diverged("the game waits for a keystroke that the recording does not have");
}

bool Player::AtHostEnd() const {
  // Both counts must match, since several waits can share one read count and several reads one
  // wait count. A run that the program ended itself is judged in ProgramEnds instead.
  return !recording_.end.byProgram && trace_.reads == recording_.end.reads &&
         trace_.delays == recording_.end.delays;
}

void Player::CheckStop() {
  // HostKeystroke only sets the flag; the playback ends here, at a step of the run, and not inside
  // the host's key handling.
  if (stopAsked_) End(PlaybackResult::Kind::Stopped, "playback stopped");
}

void Player::WaitFor(uint64_t ms) {
  // The cap keeps the product at a quarter of the int64_t range, which leaves room to add
  // startMicros_ without overflow.
  const int64_t deadline =
      startMicros_ + static_cast<int64_t>(std::min<uint64_t>(ms, INT64_MAX / 4000) * 1000);
  while (!stopAsked_ && host_.Now() < deadline) {
    // Sleeps in slices of at most LongestPacedWait, so a stop asked for meanwhile is seen before a
    // distant deadline.
    host_.WaitUntil(std::min(deadline, host_.Now() + LongestPacedWait));
  }
}

void Player::ShortenKeyWait(uint64_t ms) {
  if (!skipKeyWaits) return;
  // During play the game waits every tick, so a keystroke comes at most a
  // tick after the last wait began; only a screen waiting for a key is cut.
  const int64_t due =
      startMicros_ + static_cast<int64_t>(std::min<uint64_t>(ms, INT64_MAX / 4000)) * 1000;
  const int64_t latest = std::max(host_.Now(), lastDelayAt_ + KeyWaitShown);
  // Moving the zero back brings this keystroke and the later ones forward together, so their
  // distances stay. With the last wait begun at 5.0 s, the clock at 5.0 s and the key due at 9.0
  // s, latest is 5.6 s and the zero moves back by 3.4 s.
  if (due > latest) startMicros_ -= due - latest;
}

void Player::WatchFromHere() {
  watching_ = true;
  if (onWatchFrom) onWatchFrom();
  // The keystrokes from here on keep their distances from the last one played.
  startMicros_ =
      host_.Now() - static_cast<int64_t>(std::min<uint64_t>(playedMs_, INT64_MAX / 4000)) * 1000;
}

bool Player::HostKeystroke(Keystroke key) {
  if (onHostKeystroke) onHostKeystroke(key);
  if (key.ascii == EscKey) {
    const int64_t now = host_.Now();
    // The first Esc, or one after a longer gap, starts a new hold. Separate taps within the gap
    // count as one hold too, because no key release is seen here.
    if (escLast_ < 0 || now - escLast_ > EscGapMicros) escFirst_ = now;
    escLast_ = now;
    if (now - escFirst_ >= EscHeldMicros) stopAsked_ = true;
  }
  // Nothing is put in the keyboard buffer, so the run sees recorded keystrokes alone.
  return false;
}

// What differs between the run's end and the recorded one, or "".
static std::string EndDifferences(const RunTrace& trace, const RecordingEnd& end, int code) {
  std::string what;
  auto add = [&what](const std::string& part) { what += (what.empty() ? "" : ", ") + part; };
  if (code != end.exitCode) {
    add("exit code " + std::to_string(code) + ", recorded " + std::to_string(end.exitCode));
  }
  if (trace.reads != end.reads) {
    add(std::to_string(trace.reads) + " keyboard reads, recorded " + std::to_string(end.reads));
  }
  if (trace.delays != end.delays) {
    add(std::to_string(trace.delays) + " waits, recorded " + std::to_string(end.delays));
  }
  // Hashes with the kind the recording names, since the two kinds give numbers that cannot be
  // compared.
  if (ScreenHash(trace.checks.screenHash) != end.screen) add("the screen differs");
  if (trace.speaker.Value() != end.speaker) add("the speaker log differs");
  if (trace.files.Value() != end.files) add("the bytes written to files differ");
  return what;
}

void Player::ReadBegins() {
  const bool checkpointDue = trace_.ReadBegins();
  // Marks the wait that follows as a possible tick of play; DelayBegins clears it.
  afterRead_ = true;
  CheckStop();
  const RecordingEnd& end = recording_.end;
  if (AtHostEnd()) {
    // The host ended this run, so there is no exit code to compare: passing the recorded one makes
    // that part match.
    std::string what = EndDifferences(trace_, end, end.exitCode);
    if (!what.empty()) Diverged(what);
    End(PlaybackResult::Kind::Same, "");
  }
  if (trace_.reads > end.reads) Diverged("the run goes on past its recorded end");
  if (checkpointDue) {
    CompareCheckpoint();
    if (onMark) onMark();  // a screen waits for a key
  }
  // This precedes the keystrokes of the same read, so they are already played at the watched pace.
  if (!watching_ && trace_.reads >= recording_.watchFrom) WatchFromHere();
  // Several keystrokes can belong to one read, and they enter in recorded order. The match is
  // exact, so the iterator stays put until the run comes to the read it names.
  for (; nextKey_ != recording_.keystrokes.end() && nextKey_->read == trace_.reads; ++nextKey_) {
    const RecordedKeystroke& key = *nextKey_;
    playedMs_ = key.ms;
    if (paced_ && watching_) {
      ShortenKeyWait(key.ms);
      WaitFor(key.ms);
      CheckStop();
    }
    // Whether the buffer is full depends on how many keys the game has taken. A difference from
    // the recording shows a changed run before a hash does, and a key dropped then must not be
    // buffered now.
    const bool full = KeystrokesWaiting() == KeyboardBufferSize;
    if (key.dropped != full) {
      Diverged(full ? "the keyboard buffer is full" : "the keyboard buffer has room");
    }
    if (!key.dropped) BufferKeystroke({key.ascii, key.scan});
  }
}

void Player::CompareCheckpoint() {
  const std::vector<Checkpoint>& checkpoints = recording_.checkpoints;
  if (nextCheckpoint_ == checkpoints.size()) {
    Diverged("a checkpoint falls due that the recorded run never came to");
  }
  const Checkpoint& recorded = checkpoints[nextCheckpoint_++];
  const Checkpoint now = trace_.TakeCheckpoint();
  std::string what;
  auto add = [&what](const std::string& part) { what += (what.empty() ? "" : ", ") + part; };
  // Hashes taken at different steps would differ anyway, so a checkpoint at another place is
  // reported by its place alone.
  if (now.reads != recorded.reads || now.delays != recorded.delays) {
    add("the recorded run came to this checkpoint at keyboard read " +
        std::to_string(recorded.reads) + ", wait " + std::to_string(recorded.delays));
  } else {
    if (now.screen != recorded.screen) add("the screen differs");
    if (now.speaker != recorded.speaker) add("the speaker log differs");
    if (now.files != recorded.files) add("the bytes written to files differ");
  }
  if (what.empty()) {
    // Kept to narrow down a later failure: the change lies between this checkpoint and the one
    // that fails.
    lastMatched_ = now;
    return;
  }
  Diverged(what, " (the last checkpoint that matched: keyboard read " +
                     std::to_string(lastMatched_.reads) + ", wait " +
                     std::to_string(lastMatched_.delays) + ")");
}

void Player::DelayBegins(uint16_t ms) {
  const bool checkpointDue = trace_.DelayBegins(ms);
  lastDelayAt_ = host_.Now();
  // A tick of play looks at the keyboard once and then waits 40 - 3 x level
  // ms; a game's other waits (its tones) come after other waits.
  if (!GameInProgress()) {
    level_ = 0;
  } else if (afterRead_ && ms >= 13 && ms <= 37 && (40 - ms) % 3 == 0) {
    // Level 1 waits 37 ms and level 9 waits 13 ms; a wait of 28 ms gives (40 - 28) / 3 = 4. A wait
    // that does not fit leaves the level as it was.
    level_ = (40 - ms) / 3;
  }
  afterRead_ = false;
  CheckStop();
  const RecordingEnd& end = recording_.end;
  // The checkpoint goes before the end test, because End does not return and the recorder also
  // stores a checkpoint before it takes its snapshot at a wait.
  if (checkpointDue) CompareCheckpoint();
  if (AtHostEnd()) {
    std::string what = EndDifferences(trace_, end, end.exitCode);
    if (!what.empty()) Diverged(what);
    End(PlaybackResult::Kind::Same, "");
  }
  if (trace_.delays > end.delays) Diverged("the run goes on past its recorded end");
}

void Player::Milestone() {
  if (trace_.checks.atMilestones) CompareCheckpoint();
  if (onMark) onMark();
}

void Player::ProgramEnds(int code) {
  const RecordingEnd& end = recording_.end;
  if (!end.byProgram) {
    Diverged("the program ends itself with code " + std::to_string(code) +
             "; the recorded run was ended from outside");
  }
  std::string what = EndDifferences(trace_, end, code);
  if (!what.empty()) Diverged("the program ends: " + what);
  End(PlaybackResult::Kind::Same, "");
}

int Player::OpenAt(int, const char* path, int flags, mode_t) {
  Player& p = Installed();
  // A folder, opened to flush a save: the run never reads one.
  if ((flags & O_DIRECTORY) != 0) {
    errno = ENOTDIR;
    return -1;
  }
  // An open for writing is not counted in opens_, as in the recorder; counting it would shift the
  // numbers by which recorded files are found.
  if ((flags & O_ACCMODE) != O_RDONLY) {
    MemoryFile file;
    file.forWriting = true;
    p.openFiles_[p.nextFd_] = file;
    return p.nextFd_++;
  }
  ++p.opens_;
  const std::vector<RecordedFile>& files = p.recording_.files;
  // The recording lists a file only at opens where it was found changed. With entries at opens 1
  // and 5, opens 2 to 4 of that name get the contents of open 1. The list must be in order of
  // open, since just its next entry is looked at.
  if (p.nextFile_ < files.size() && files[p.nextFile_].open == p.opens_) {
    const RecordedFile& file = files[p.nextFile_++];
    if (file.name != path) {
      p.Diverged(std::string("the program opens ") + path + ", the recorded run " + file.name);
    }
    p.files_[file.name] = file;
  }
  auto file = p.files_.find(path);
  if (file == p.files_.end() || file->second.error != 0) {
    // Zero says the file was not there, so a later Stat fails as well unless the recording marks
    // it as changed.
    p.lastRead_[path] = 0;
    errno = file == p.files_.end() ? ENOENT : LocalError(file->second.error);
    return -1;
  }
  p.lastRead_[path] = p.opens_;
  MemoryFile opened;
  opened.contents = file->second.contents;
  opened.open = p.opens_;
  p.openFiles_[p.nextFd_] = opened;
  return p.nextFd_++;
}

ssize_t Player::Read(int fd, void* buffer, size_t count) {
  Player& p = Installed();
  auto file = p.openFiles_.find(fd);
  if (file == p.openFiles_.end() || file->second.forWriting) {
    errno = EBADF;
    return -1;
  }
  MemoryFile& f = file->second;
  // The position never passes the size, so the subtraction cannot wrap. At the end n is 0, which
  // the caller reads as end of file.
  const size_t n = std::min(count, f.contents.size() - f.position);
  std::memcpy(buffer, f.contents.data() + f.position, n);
  f.position += n;
  return static_cast<ssize_t>(n);
}

ssize_t Player::Write(int fd, const void* buffer, size_t count) {
  Player& p = Installed();
  auto file = p.openFiles_.find(fd);
  if (file == p.openFiles_.end() || !file->second.forWriting) {
    errno = EBADF;
    return -1;
  }
  // The bytes go into the trace's file hash and nowhere else; the full count is reported so the
  // program sees a complete write.
  p.trace_.Written(buffer, count);
  return static_cast<ssize_t>(count);
}

int Player::Fsync(int) { return 0; }

int Player::Close(int fd) {
  if (Installed().openFiles_.erase(fd) == 0) {
    errno = EBADF;
    return -1;
  }
  return 0;
}

// Reports success and leaves files_ alone: what a later open of the saved name finds comes from
// the recording.
int Player::RenameAt(int, const char*, const char*, bool) { return 0; }

int Player::UnlinkAt(int, const char*) { return 0; }

int Player::MkdirAt(int, const char*, mode_t) { return 0; }

void Player::Describe(struct stat* status, size_t size, uint64_t version) {
  *status = {};
  status->st_mode = S_IFREG | 0644;
  status->st_dev = 1;
  status->st_ino = 1;
  status->st_nlink = 1;
  status->st_size = static_cast<off_t>(size);
  // The open's number stands in for the modification time. A file opened as number 4 shows 4 in
  // Fstat and in a later Stat, so the program finds it unchanged.
  status->st_mtim.tv_sec = static_cast<time_t>(version);
}

int Player::Fstat(int fd, struct stat* status) {
  Player& p = Installed();
  auto file = p.openFiles_.find(fd);
  if (file == p.openFiles_.end()) {
    errno = EBADF;
    return -1;
  }
  Describe(status, file->second.contents.size(), file->second.open);
  return 0;
}

int Player::Stat(const char* path, struct stat* status) {
  Player& p = Installed();
  const std::vector<uint32_t>& changed = p.recording_.changedStats;
  ++p.stats_;
  // Looks are counted from 1, failed ones included, just as the recorder counts them. The list
  // holds the numbers at which the file differed from the version last read.
  const bool different =
      p.nextChangedStat_ < changed.size() && changed[p.nextChangedStat_] == p.stats_;
  if (different) ++p.nextChangedStat_;
  const uint64_t read = p.lastRead_[path];
  const auto file = p.files_.find(path);
  const size_t size = file != p.files_.end() ? file->second.contents.size() : 0;
  // As it was at the last open for reading, or not, as the recorded run found.
  if (!different && read == 0) {
    errno = ENOENT;
    return -1;
  }
  // The added MostRunSteps makes a version unlike that of the open last read: after open 3 it is 3
  // + 268435456.
  Describe(status, size, different ? read + MostRunSteps : read);
  return 0;
}

int Player::Fchmod(int, mode_t) { return 0; }

int Player::Fchown(int, uid_t, gid_t) { return 0; }

ssize_t Player::Readlink(const char*, char*, size_t) {
  errno = EINVAL;  // no file here is a link
  return -1;
}
