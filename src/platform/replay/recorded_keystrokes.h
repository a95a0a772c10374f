// A run's keystrokes, each with the keyboard read before which it arrived.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

class Reader;
class Writer;

// No recording holds more keyboard reads or waits: a longer one would take
// hours to check.
constexpr uint64_t MostRunSteps = uint64_t{1} << 28;

struct RecordedKeystroke {
  uint64_t read;  // the keyboard read (1 the first) before which it arrived
  uint64_t ms;    // when, since the run began: only for playing at the original pace
  uint8_t ascii, scan;
  bool dropped;  // it found the keyboard buffer full
  bool operator==(const RecordedKeystroke&) const = default;
};

// The keystrokes of a run, held as its file holds them (two bytes for most:
// docs/recording.md), so that a run takes no more memory than its file.
// They are added at the end, one after the other, and read in order.
class RecordedKeystrokes {
  // What reading or writing them in order keeps: the first distinct
  // keystrokes, by their number in the file, and the last one's place.
  struct Context {
    std::array<uint16_t, 12> known{};
    size_t knownCount = 0;
    uint64_t read = 0, ms = 0;
  };

 public:
  class Iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = RecordedKeystroke;
    using difference_type = std::ptrdiff_t;
    using pointer = const RecordedKeystroke*;
    using reference = const RecordedKeystroke&;

    const RecordedKeystroke& operator*() const { return key_; }
    const RecordedKeystroke* operator->() const { return &key_; }
    Iterator& operator++();
    bool operator==(const Iterator& other) const { return index_ == other.index_; }

   private:
    friend class RecordedKeystrokes;
    void ReadKey();  // the index_-th, from at_
    const RecordedKeystrokes* of_ = nullptr;
    size_t index_ = 0;  // 0: the first keystroke
    size_t at_ = 0;     // where the next one's bytes begin
    Context context_;
    RecordedKeystroke key_{};
  };

  RecordedKeystrokes() = default;
  explicit RecordedKeystrokes(const std::vector<RecordedKeystroke>& keys);

  // A keystroke that came after every one before it.
  void push_back(const RecordedKeystroke& key);
  size_t Count() const { return count_; }
  bool empty() const { return count_ == 0; }
  const RecordedKeystroke& back() const { return last_; }
  Iterator begin() const;
  Iterator end() const;

 private:
  friend struct KeystrokeCodec;
  friend void EncodeKeystrokes(Writer& out, const RecordedKeystrokes& keys);
  friend bool DecodeKeystrokes(Reader& in, RecordedKeystrokes& keys);
  std::string bytes_;  // the keystrokes as the file holds them, after their count
  size_t count_ = 0;
  Context context_;  // after the last
  RecordedKeystroke last_{};
};

// The keystrokes section of a recording: their count, then each keystroke.
void EncodeKeystrokes(Writer& out, const RecordedKeystrokes& keys);
// False unless each keystroke is whole and within the run's reads, none
// before the one before it.
bool DecodeKeystrokes(Reader& in, RecordedKeystrokes& keys);
