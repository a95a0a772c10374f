// Any bytes as a recorded game, as they are and with their last 8 bytes made
// the checksum of the rest (so that the fuzzer reaches past it). Decoding
// never crashes or over-allocates: it gives a recording or a one-line reason.
// A recording that decodes encodes to bytes that decode to the same, its
// keystrokes read in order are those their list makes again, and it
// plays (a short one, on the headless host) through a small program that
// reads keys and waits as the game's screens do, to an end: the same run, or
// a divergence, never a crash or a hang.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/crt.h"
#include "platform/hosts/replay/headless_host.h"
#include "platform/replay/recording.h"
#include "platform/system.h"
#include "resigned.h"
#include "timed.h"

namespace {

// Spins on the keyboard like a menu, takes a key and waits by it; "5" ends.
void MenuLikeProgram() {
  for (;;) {
    while (!KeyPressed()) {
    }
    const char c = ReadKey();
    Delay(static_cast<uint8_t>(c) % 8);
    if (c == '5') Halt(0);
  }
}

void Try(std::string_view bytes) {
  Recording recording;
  std::string error;
  if (!DecodeRecording(bytes, recording, error)) {
    if (error.empty() || error.find('\n') != std::string::npos) std::abort();
    return;
  }
  const std::string again = EncodeRecording(recording);
  Recording second;
  if (!DecodeRecording(again, second, error) || EncodeRecording(second) != again) std::abort();
  const RecordedKeystrokes& keys = recording.keystrokes;
  const std::vector<RecordedKeystroke> list(keys.begin(), keys.end());
  const RecordedKeystrokes remade(list);
  if (list.size() != keys.Count() || (!list.empty() && list.back() != keys.back()) ||
      !std::equal(list.begin(), list.end(), remade.begin(), remade.end())) {
    std::abort();
  }
  if (recording.end.reads + recording.end.delays > 20000) return;
  PlayHeadless(recording, MenuLikeProgram);
}

void FuzzOne(const uint8_t* data, size_t size) { TryAsIsAndResigned(data, size, Try); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return timed::Run(data, size, FuzzOne);
}
