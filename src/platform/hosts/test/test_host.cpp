/*
 * Plays a script to the program in virtual time. Keys wait in one queue and text lines in another;
 * each look at the keyboard moves the keys now due into the BIOS buffer, and a wait that finds the
 * buffer empty jumps the clock to the next key's time. A script that has run out throws
 * ScriptEnded, so a waiting program stops instead of hanging.
 */
#include "platform/hosts/test/test_host.h"

#include "platform/datadir.h"
#include "platform/graph.h"
#include "platform/hosts/png_file.h"
#include "platform/run_afresh.h"
#include "platform/system.h"
#include "platform/textfile.h"
#include "platform/video.h"

void TestHost::Key(uint8_t ascii, uint8_t scan, int64_t at) {
  keys_.push_back({at, {ascii, scan}});
}

void TestHost::Keys(const std::string& characters, int64_t at) {
  for (char c : characters) Key(static_cast<uint8_t>(c), 0, at);
}

void TestHost::ExtendedKey(uint8_t scan, int64_t at) { Key(0, scan, at); }

void TestHost::Line(const std::string& line) { lines_.push_back(line); }

void TestHost::EndInput() { lines_.push_back(std::nullopt); }

void TestHost::WaitUntil(int64_t deadline) {
  if (deadline > now) now = deadline;
}

void TestHost::DeliverDueKeys() {
  // Only the front key is tested, so order beats time: keys given for 500 and then 200 both arrive
  // at 500.
  while (!keys_.empty() && keys_.front().at <= now) {
    PushKeystroke(keys_.front().key);
    keys_.pop_front();
  }
}

void TestHost::PollKeyboard(bool busy) {
  DeliverDueKeys();
  if (!busy || KeystrokesWaiting() > 0) return;
  // Spinning on an empty keyboard: let virtual time run to the next key.
  if (keys_.empty()) throw ScriptEnded{};
  // Due keys are already gone from the queue, so this time lies ahead and the clock cannot run
  // backwards.
  now = keys_.front().at;
  DeliverDueKeys();
}

void TestHost::WaitForKeystroke() {
  DeliverDueKeys();
  if (KeystrokesWaiting() > 0) return;
  if (keys_.empty()) throw ScriptEnded{};
  now = keys_.front().at;
  DeliverDueKeys();
}

std::optional<std::string> TestHost::ReadTextLine() {
  // An empty queue ends the script; a queued nullopt is a read that fails.
  if (lines_.empty()) throw ScriptEnded{};
  std::optional<std::string> line = lines_.front();
  lines_.pop_front();
  return line;
}

void ResetPlatform(TestHost& host) {
  SetHost(&host);
  StartRunAfresh();
  fileCalls = SystemFileCalls;
  ResetProgramDataDirectory();
}

bool StartGraphicsOnTestHost(TestHost& host, const std::string& dataDirectory) {
  ResetPlatform(host);
  // Must follow ResetPlatform, which resets this directory.
  SetProgramDataDirectory(dataDirectory);
  int16_t driver = Detect, mode = 0;
  InitGraph(driver, mode, "");
  return GraphResult() == grOk;
}

bool SaveScreenPng(const std::string& path) { return WritePng(path, Video()); }
