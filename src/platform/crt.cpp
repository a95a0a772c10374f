/*
 * Keystrokes go through PushKeystroke into a ring buffer that KeyPressed and ReadKey draw on,
 * while delays, sound and text lines go straight to the host. When there is a run tap, it is told
 * of reads, delays and speaker changes, and it receives pushed keystrokes instead of the buffer.
 */
#include "platform/crt.h"

#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/run_tap.h"
#include "platform/system.h"
#include "platform/video.h"

namespace {

// The BIOS ring buffer of keystrokes.
Keystroke buffer[KeyboardBufferSize];
// `head` is the oldest keystroke and the next free slot is (head + count) % KeyboardBufferSize, so
// `count` alone tells a full buffer from an empty one.
int head = 0;
int count = 0;

// The scan code of an extended key whose 0 ReadKey has already delivered.
int pendingScan = -1;

// KeyPressed found nothing last time and nothing else happened since: the
// program is spinning on the keyboard.
bool spinning = false;

bool CharacterWaiting() { return pendingScan >= 0 || count > 0; }

}  // namespace

bool PushKeystroke(Keystroke key) {
  if (RunTap* tap = TheRunTap()) return tap->HostKeystroke(key);
  return BufferKeystroke(key);
}

bool BufferKeystroke(Keystroke key) {
  // A full buffer refuses the new keystroke and keeps the older ones.
  if (count == KeyboardBufferSize) return false;
  buffer[(head + count) % KeyboardBufferSize] = key;
  ++count;
  return true;
}

int KeystrokesWaiting() { return count; }

void ClearKeyboard() {
  head = count = 0;
  pendingScan = -1;
  spinning = false;
}

bool KeyPressed() {
  if (RunTap* tap = TheRunTap()) tap->ReadBegins();
  // The first check that finds nothing polls with false, the next one in a row with true; reading,
  // waiting or sounding in between starts over.
  if (!CharacterWaiting()) TheHost().PollKeyboard(spinning);
  bool waiting = CharacterWaiting();
  spinning = !waiting;
  if (RunTap* tap = TheRunTap()) tap->ReadEnds(waiting);
  return waiting;
}

char ReadKey() {
  if (RunTap* tap = TheRunTap()) tap->ReadBegins();
  spinning = false;
  char c;
  if (pendingScan >= 0) {
    c = static_cast<char>(pendingScan);
    pendingScan = -1;
  } else {
    while (count == 0) TheHost().WaitForKeystroke();
    Keystroke key = buffer[head];
    head = (head + 1) % KeyboardBufferSize;
    --count;
    // With ascii 0 and scan 72, this call returns character 0 and the next returns character 72
    // without touching the buffer.
    if (key.ascii == 0) pendingScan = key.scan;
    c = static_cast<char>(key.ascii);
  }
  if (RunTap* tap = TheRunTap()) tap->ReadEnds(true);
  return c;
}

void Delay(uint16_t ms) {
  if (RunTap* tap = TheRunTap()) tap->DelayBegins(ms);
  spinning = false;
  Host& host = TheHost();
  host.WaitUntil(host.Now() + int64_t{ms} * 1000);
}

void Sound(uint16_t hz) {
  if (RunTap* tap = TheRunTap()) tap->SpeakerSet(hz);
  spinning = false;
  TheHost().Speaker(hz);
}

void NoSound() {
  if (RunTap* tap = TheRunTap()) tap->SpeakerSet(0);
  spinning = false;
  TheHost().Speaker(0);
}

void TextMode(int16_t mode) {
  Video().graphicsMode = false;
  TheHost().ModeChanged();
  TheHost().TextMode(mode);
}

void WriteLn(const std::string& line) { TheHost().WriteTextLine(line); }

std::string ReadLn() {
  std::optional<std::string> line = TheHost().ReadTextLine();
  // The dereference below relies on RunError not returning.
  if (!line) RunError(DiskReadError);
  return *line;
}
