#include "platform/replay/recorded_keystrokes.h"

#include <algorithm>

#include "platform/replay/record_bytes.h"

namespace {

// The keystroke byte: the high nibble says what follows, the low one is the
// step in keyboard reads from the keystroke before (15: a varint follows
// with the rest). Kinds 0..11 are the first distinct keystrokes.
constexpr int NewKeystroke = 12;  // ascii and scan follow
constexpr int DroppedKeystroke = 13;
constexpr uint64_t NibbleEscape = 15;

}  // namespace

// One keystroke as the file holds it (docs/recording.md).
struct KeystrokeCodec {
  using Context = RecordedKeystrokes::Context;

  // After a keystroke of `kind`: a new one joins the first distinct ones
  // while there is room.
  static void Passed(Context& c, int kind, const RecordedKeystroke& key) {
    if (kind == NewKeystroke && c.knownCount < c.known.size()) {
      c.known[c.knownCount++] = static_cast<uint16_t>(key.ascii << 8 | key.scan);
    }
    c.read = key.read;
    c.ms = key.ms;
  }

  static void PutKeystroke(Writer& out, Context& c, const RecordedKeystroke& key) {
    const uint16_t code = static_cast<uint16_t>(key.ascii << 8 | key.scan);
    int kind = DroppedKeystroke;
    if (!key.dropped) {
      kind = NewKeystroke;
      for (size_t i = 0; i < c.knownCount; ++i) {
        if (c.known[i] == code) kind = static_cast<int>(i);
      }
    }
    const uint64_t step = key.read - c.read;
    out.Byte(static_cast<uint8_t>(kind << 4 | std::min(step, NibbleEscape)));
    if (step >= NibbleEscape) out.Varint(step - NibbleEscape);
    if (kind >= NewKeystroke) {
      out.Byte(key.ascii);
      out.Byte(key.scan);
    }
    out.Varint(key.ms - c.ms);
    Passed(c, kind, key);
  }

  // False when the bytes are not a keystroke. Its steps are not checked
  // here: they are added as they are.
  static bool TakeKeystroke(Reader& in, Context& c, RecordedKeystroke& key) {
    uint8_t first;
    if (!in.Byte(first)) return false;
    const int kind = first >> 4;
    uint64_t step = first & 15, more = 0, msStep;
    if (step == NibbleEscape && !in.Varint(more)) return false;
    key = {};
    if (kind < NewKeystroke) {
      if (static_cast<size_t>(kind) >= c.knownCount) return false;
      key.ascii = static_cast<uint8_t>(c.known[kind] >> 8);
      key.scan = static_cast<uint8_t>(c.known[kind]);
    } else if (kind <= DroppedKeystroke) {
      if (!in.Byte(key.ascii) || !in.Byte(key.scan)) return false;
      key.dropped = kind == DroppedKeystroke;
    } else {
      return false;
    }
    if (!in.Varint(msStep)) return false;
    key.read = c.read + step + more;
    key.ms = c.ms + msStep;
    Passed(c, kind, key);
    return true;
  }
};

RecordedKeystrokes::RecordedKeystrokes(const std::vector<RecordedKeystroke>& keys) {
  for (const RecordedKeystroke& key : keys) push_back(key);
}

void RecordedKeystrokes::push_back(const RecordedKeystroke& key) {
  Writer out(bytes_);
  KeystrokeCodec::PutKeystroke(out, context_, key);
  ++count_;
  last_ = key;
}

RecordedKeystrokes::Iterator RecordedKeystrokes::begin() const {
  Iterator first;
  first.of_ = this;
  first.ReadKey();
  return first;
}

RecordedKeystrokes::Iterator RecordedKeystrokes::end() const {
  Iterator last;
  last.of_ = this;
  last.index_ = count_;
  return last;
}

RecordedKeystrokes::Iterator& RecordedKeystrokes::Iterator::operator++() {
  ++index_;
  ReadKey();
  return *this;
}

void RecordedKeystrokes::Iterator::ReadKey() {
  if (index_ >= of_->count_) return;
  // The bytes were written here, or checked as they were decoded.
  Reader in(of_->bytes_, at_);
  KeystrokeCodec::TakeKeystroke(in, context_, key_);
  at_ = in.At();
}

void EncodeKeystrokes(Writer& out, const RecordedKeystrokes& keys) {
  out.Varint(keys.count_);
  out.bytes += keys.bytes_;
}

bool DecodeKeystrokes(Reader& in, RecordedKeystrokes& keys) {
  uint64_t n;
  if (!in.Count(n, 2)) return false;  // a keystroke takes two bytes at least
  const size_t start = in.At();
  RecordedKeystrokes::Context c;
  RecordedKeystroke key{};
  for (uint64_t i = 0; i < n; ++i) {
    const uint64_t read = c.read, ms = c.ms;
    if (!KeystrokeCodec::TakeKeystroke(in, c, key) || key.read < read || key.read > MostRunSteps ||
        key.read == 0 || key.ms < ms || key.ms > UINT64_MAX / 2) {
      return false;
    }
  }
  keys.bytes_.assign(in.Since(start));
  keys.count_ = static_cast<size_t>(n);
  keys.context_ = c;
  keys.last_ = key;
  return true;
}
