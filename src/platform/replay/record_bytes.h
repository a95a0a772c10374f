// A recording's bytes: single bytes, little-endian numbers of a fixed size,
// varints (seven bits a byte, the lowest first) and texts (their size as a
// varint, then their bytes). A Reader says false rather than read past the
// end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class Writer {
 public:
  explicit Writer(std::string& to) : bytes(to) {}
  void Byte(uint8_t b) { bytes += static_cast<char>(b); }
  void Varint(uint64_t v) {
    for (; v >= 0x80; v >>= 7) Byte(static_cast<uint8_t>(v | 0x80));
    Byte(static_cast<uint8_t>(v));
  }
  void Fixed(uint64_t v, int size) {
    for (int i = 0; i < size; ++i) Byte(static_cast<uint8_t>(v >> (8 * i)));
  }
  void Text(std::string_view text) {
    Varint(text.size());
    bytes += text;
  }
  std::string& bytes;
};

class Reader {
 public:
  explicit Reader(std::string_view bytes, size_t at = 0) : bytes_(bytes), at_(at) {}
  bool Byte(uint8_t& b) {
    if (at_ >= bytes_.size()) return false;
    b = static_cast<uint8_t>(bytes_[at_++]);
    return true;
  }
  bool Varint(uint64_t& v) {
    v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      uint8_t b;
      if (!Byte(b)) return false;
      if (shift == 63 && b > 1) return false;
      v |= uint64_t{b & 0x7fu} << shift;
      if ((b & 0x80) == 0) return true;
    }
    return false;
  }
  bool Fixed(uint64_t& v, int size) {
    v = 0;
    for (int i = 0; i < size; ++i) {
      uint8_t b;
      if (!Byte(b)) return false;
      v |= uint64_t{b} << (8 * i);
    }
    return true;
  }
  bool Text(std::string& text, size_t longest) {
    uint64_t size;
    if (!Varint(size) || size > longest || size > Left()) return false;
    text.assign(bytes_.substr(at_, size));
    at_ += size;
    return true;
  }
  // A count of items that take at least `each` bytes each.
  bool Count(uint64_t& n, size_t each = 1) { return Varint(n) && n <= Left() / each; }
  size_t Left() const { return bytes_.size() - at_; }
  size_t At() const { return at_; }
  std::string_view Since(size_t from) const { return bytes_.substr(from, at_ - from); }

 private:
  std::string_view bytes_;
  size_t at_ = 0;
};
