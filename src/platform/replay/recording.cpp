/*
 * Turns a Recording into bytes and back, and saves and loads those bytes as a file. Each part has
 * an encoder and a decoder that must treat the same fields in the same order, since nothing in the
 * bytes names them. Running numbers are written as steps from the entry before, and the decoders
 * add them up again within MostRunSteps. Decoding checks the marker, the format and the checksum
 * before it parses the parts, and last the rules that tie the parts together.
 */
#include "platform/replay/recording.h"

#include "platform/replay/hash.h"
#include "platform/replay/record_bytes.h"
#include "platform/safe_files.h"

namespace {

constexpr char Magic[] = "QNTRREC\x1a";
// Leaves out the zero that ends the string literal, which sizeof would count.
constexpr size_t MagicSize = 8;
constexpr size_t ChecksumSize = 8;

constexpr size_t LongestVersion = 256;
constexpr size_t LongestName = 4096;
constexpr size_t LargestFile = 1 << 20;
// No recording is larger: no file can exhaust the program.
constexpr size_t LargestRecording = size_t{64} << 20;

// Opens 3, 4 and 9 are written as 3, 1 and 5. They must increase strictly, because DecodeFiles
// refuses a step of 0.
void EncodeFiles(Writer& out, const std::vector<RecordedFile>& files) {
  out.Varint(files.size());
  uint64_t open = 0;
  for (const RecordedFile& file : files) {
    out.Varint(file.open - open);
    out.Text(file.name);
    out.Varint(static_cast<uint64_t>(file.error));
    out.Text(file.contents);
    open = file.open;
  }
}

bool DecodeFiles(Reader& in, std::vector<RecordedFile>& files) {
  uint64_t n;
  // The count is held against the bytes that follow it, so a false one cannot make the reserve
  // below ask for huge memory.
  if (!in.Count(n, BytesPerRecordedFile)) return false;
  files.reserve(n);
  uint64_t open = 0;
  for (uint64_t i = 0; i < n; ++i) {
    RecordedFile file;
    uint64_t step, error;
    // The step is compared with the room left before it is added, so the sum cannot overflow on
    // its way past the bound.
    if (!in.Varint(step) || step == 0 || step > MostRunSteps - open) return false;
    if (!in.Text(file.name, LongestName) || !in.Varint(error) || error > 4095) return false;
    if (!in.Text(file.contents, LargestFile)) return false;
    file.open = open += step;
    file.error = static_cast<int>(error);
    files.push_back(std::move(file));
  }
  return true;
}

void EncodeSteps(Writer& out, const std::vector<uint32_t>& numbers) {
  out.Varint(numbers.size());
  uint64_t last = 0;
  // Each number is widened to 64 bits here, so the step is taken in the type Varint writes.
  for (uint64_t n : numbers) {
    out.Varint(n - last);
    last = n;
  }
}

// Increasing numbers from 1, each a step of at least 1 from the one before.
bool DecodeSteps(Reader& in, std::vector<uint32_t>& numbers) {
  uint64_t n, last = 0;
  if (!in.Count(n)) return false;
  numbers.reserve(n);
  for (uint64_t i = 0; i < n; ++i) {
    uint64_t step;
    if (!in.Varint(step) || step == 0 || step > MostRunSteps - last) return false;
    numbers.push_back(static_cast<uint32_t>(last += step));
  }
  return true;
}

// Either step may be 0: a checkpoint at 10 reads and 200 waits after one at 10 and 100 is written
// as 0 and 100.
void EncodeCheckpoints(Writer& out, const std::vector<Checkpoint>& checkpoints) {
  out.Varint(checkpoints.size());
  uint64_t reads = 0, delays = 0;
  for (const Checkpoint& point : checkpoints) {
    out.Varint(point.reads - reads);
    out.Varint(point.delays - delays);
    out.Fixed(point.screen, 2);
    out.Fixed(point.speaker, 2);
    out.Fixed(point.files, 2);
    reads = point.reads;
    delays = point.delays;
  }
}

bool DecodeCheckpoints(Reader& in, std::vector<Checkpoint>& checkpoints) {
  uint64_t n;
  if (!in.Count(n, 8)) return false;  // two varints and three 16-bit hashes each
  checkpoints.reserve(n);
  uint64_t reads = 0, delays = 0;
  for (uint64_t i = 0; i < n; ++i) {
    uint64_t readStep, delayStep, screen, speaker, files;
    // Unlike the steps of files and stats, 0 is accepted here, as several checkpoints can share a
    // count of reads or waits.
    if (!in.Varint(readStep) || readStep > MostRunSteps - reads) return false;
    if (!in.Varint(delayStep) || delayStep > MostRunSteps - delays) return false;
    if (!in.Fixed(screen, 2) || !in.Fixed(speaker, 2) || !in.Fixed(files, 2)) return false;
    reads += readStep;
    delays += delayStep;
    checkpoints.push_back({reads, delays, static_cast<uint16_t>(screen),
                           static_cast<uint16_t>(speaker), static_cast<uint16_t>(files)});
  }
  return true;
}

void EncodeEnd(Writer& out, const RecordingEnd& end) {
  out.Varint(end.reads);
  out.Varint(end.delays);
  out.Varint(end.ms);
  out.Byte(end.byProgram);
  out.Varint(static_cast<uint64_t>(end.exitCode));
  out.Fixed(end.screen, 8);
  out.Fixed(end.speaker, 8);
  out.Fixed(end.files, 8);
}

bool DecodeEnd(Reader& in, RecordingEnd& end) {
  uint8_t byProgram;
  uint64_t code;
  if (!in.Varint(end.reads) || !in.Varint(end.delays) || !in.Varint(end.ms)) return false;
  // Only 0 and 1 stand for the flag, and the exit code must fit a byte, so the cast to int below
  // keeps its value.
  if (!in.Byte(byProgram) || byProgram > 1 || !in.Varint(code) || code > 255) return false;
  end.byProgram = byProgram;
  end.exitCode = static_cast<int>(code);
  return in.Fixed(end.screen, 8) && in.Fixed(end.speaker, 8) && in.Fixed(end.files, 8) &&
         end.reads <= MostRunSteps && end.delays <= MostRunSteps;
}

// How format 2 says the run is checked: the screen hash, and the waits
// between regular checkpoints. Format 1 says nothing: its rules were fixed.
void EncodeRules(Writer& out, const Recording& recording) {
  if (recording.format == 1) return;
  out.Byte(static_cast<uint8_t>(recording.checks.screenHash));
  out.Varint(recording.checks.every);
}

bool DecodeRules(Reader& in, Recording& recording) {
  // Nothing is read for format 1, matching EncodeRules, so the next field starts right after the
  // format byte.
  if (recording.format == 1) {
    recording.checks = FormatOneRules;
    return true;
  }
  uint8_t hash;
  uint64_t every;
  // An interval of 0 must not get through: Inconsistency divides by it, and RunTrace takes a
  // remainder by it.
  if (!in.Byte(hash) || !in.Varint(every) || every == 0 || every > MostRunSteps) return false;
  if (hash != static_cast<uint8_t>(ScreenHashKind::Mix) &&
      hash != static_cast<uint8_t>(ScreenHashKind::Xxh3)) {
    return false;
  }
  // The milestone rule is not stored: format 2 implies it.
  recording.checks = {static_cast<ScreenHashKind>(hash), every, true};
  return true;
}

// What a decoded recording must hold together: every keystroke and
// checkpoint within the run, at least a checkpoint for every regular
// checkpoint's number of waits.
const char* Inconsistency(const Recording& r) {
  // A key that arrives between reads is numbered for the next one (RunTrace::ReadOfArrival). After
  // 50 reads, 51 is therefore still valid and 52 is not.
  if (!r.keystrokes.empty() && r.keystrokes.back().read > r.end.reads + 1) {
    return "a keystroke after the end of the run";
  }
  // With 250 waits and one checkpoint every 100, at least 2 are needed. More are fine, since
  // waiting for a key and milestones add their own.
  if (r.checkpoints.size() < r.end.delays / r.checks.every) return "checkpoints missing";
  if (r.watchFrom > r.end.reads) return "watched from after the end of the run";
  // Looking at the last checkpoint is enough, because decoded counts never go down from one to the
  // next.
  if (!r.checkpoints.empty() &&
      (r.checkpoints.back().reads > r.end.reads || r.checkpoints.back().delays > r.end.delays)) {
    return "a checkpoint after the end of the run";
  }
  return nullptr;
}

// The errors opening a file can give, with their numbers on Linux.
constexpr struct {
  int local, portable;
} Errors[] = {{EPERM, 1},   {ENOENT, 2},   {EIO, 5},           {EACCES, 13},
              {EBUSY, 16},  {ENOTDIR, 20}, {EISDIR, 21},       {ENFILE, 23},
              {EMFILE, 24}, {EROFS, 30},   {ENAMETOOLONG, 36}, {ELOOP, 40}};

}  // namespace

// An error outside the table does not survive the round trip: it is stored as 5 and comes back as
// EIO.
int PortableError(int error) {
  for (const auto& e : Errors) {
    if (e.local == error) return e.portable;
  }
  return error == 0 ? 0 : 5;  // any other: an input/output error
}

int LocalError(int portable) {
  for (const auto& e : Errors) {
    if (e.portable == portable) return e.local;
  }
  return portable == 0 ? 0 : EIO;
}

std::string EncodeRecording(const Recording& recording) {
  std::string bytes(Magic, MagicSize);
  Writer out(bytes);
  out.Byte(recording.format);
  EncodeRules(out, recording);
  out.Text(recording.programVersion);
  EncodeKeystrokes(out, recording.keystrokes);
  EncodeFiles(out, recording.files);
  EncodeSteps(out, recording.changedStats);
  EncodeCheckpoints(out, recording.checkpoints);
  EncodeEnd(out, recording.end);
  out.Varint(recording.watchFrom);
  RunHash sum;
  // The sum covers the marker, the format and all parts, and is taken before its own 8 bytes are
  // appended.
  sum.AddBytes(out.bytes.data(), out.bytes.size());
  out.Fixed(sum.Value(), 8);
  return bytes;
}

bool DecodeRecording(std::string_view bytes, Recording& recording, std::string& error) {
  // Starts from defaults, so nothing of an earlier recording remains. After a failure it may hold
  // some decoded parts, so it counts only when true is returned.
  recording = Recording{};
  if (bytes.size() < MagicSize ||
      bytes.substr(0, MagicSize) != std::string_view(Magic, MagicSize)) {
    error = "not a recorded game";
    return false;
  }
  // From here on there are at least 17 bytes, which keeps the subtraction that finds the body from
  // wrapping.
  if (bytes.size() < MagicSize + 1 + ChecksumSize) {
    error = "truncated";
    return false;
  }
  recording.format = static_cast<uint8_t>(bytes[MagicSize]);
  // Checked ahead of the checksum, so a recording in a newer format is reported as that and not as
  // damaged.
  if (recording.format < 1 || recording.format > RecordingFormat) {
    error = "recorded in format " + std::to_string(recording.format) +
            ", this version reads formats 1 to " + std::to_string(RecordingFormat);
    return false;
  }
  const std::string_view body = bytes.substr(0, bytes.size() - ChecksumSize);
  RunHash sum;
  sum.AddBytes(body.data(), body.size());
  Reader checksum(bytes.substr(body.size()));
  uint64_t stored;
  checksum.Fixed(stored, 8);
  if (stored != sum.Value()) {
    error = "damaged or truncated (its checksum does not match)";
    return false;
  }
  Reader in(body.substr(MagicSize + 1));
  // The chain follows the order of EncodeRecording and stops at the first part that fails. Bytes
  // left over after the last field also make it fail.
  const bool whole =
      DecodeRules(in, recording) && in.Text(recording.programVersion, LongestVersion) &&
      DecodeKeystrokes(in, recording.keystrokes) && DecodeFiles(in, recording.files) &&
      DecodeSteps(in, recording.changedStats) && DecodeCheckpoints(in, recording.checkpoints) &&
      DecodeEnd(in, recording.end) && in.Varint(recording.watchFrom) && in.Left() == 0;
  if (!whole) {
    error = "damaged (its contents do not parse)";
    return false;
  }
  if (const char* wrong = Inconsistency(recording)) {
    error = std::string("damaged (") + wrong + ")";
    return false;
  }
  return true;
}

bool SaveRecording(const std::string& path, const Recording& recording, std::string& error) {
  if (const int failure = WriteFileSafely(AT_FDCWD, path, EncodeRecording(recording))) {
    error = path + ": " + FileErrorText(failure);
    return false;
  }
  return true;
}

bool LoadRecording(const std::string& path, Recording& recording, std::string& error) {
  std::string bytes;
  if (const int failure = ReadFileGuarded(path, LargestRecording, bytes)) {
    error = path + ": " + FileErrorText(failure);
    return false;
  }
  if (!DecodeRecording(bytes, recording, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}
