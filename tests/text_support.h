// Helpers for the text tests: a clean text state over a driver directory,
// the box of everything drawn, and scratch directories for font files.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/graph_state.h"
#include "platform/video.h"

namespace text_support {

// The smallest rectangle holding every non-black pixel; empty() when none.
struct InkBox {
  int left = ScreenWidth, top = ScreenHeight, right = -1, bottom = -1;
  bool empty() const { return right < left; }
  bool operator==(const InkBox&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const InkBox& box) {
  return out << "(" << box.left << ", " << box.top << ") .. (" << box.right << ", " << box.bottom
             << ")";
}

inline InkBox Ink() {
  InkBox box;
  for (int y = 0; y < ScreenHeight; ++y) {
    for (int x = 0; x < ScreenWidth; ++x) {
      if (Video().pixels[y][x] == 0) continue;
      box.left = std::min(box.left, x), box.right = std::max(box.right, x);
      box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y);
    }
  }
  return box;
}

inline void ClearScreen() {
  for (auto& row : Video().pixels) std::fill(std::begin(row), std::end(row), 0);
}

// Text state as after start-up, fonts looked up in `driverDirectory`.
inline void ResetText(const std::string& driverDirectory) {
  Graph() = GraphState{};
  Graph().driverDirectory = driverDirectory;
  ClearScreen();
}

// A fresh empty directory that goes away with the object.
struct FontDirectory {
  std::string path;
  FontDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quentaro-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make " + pattern);
    path = pattern;
  }
  ~FontDirectory() { std::filesystem::remove_all(path); }
  void Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::ofstream out(path + "/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
};

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace text_support
