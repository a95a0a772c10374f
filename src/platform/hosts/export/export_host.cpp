/*
 * Runs a program against a clock that moves in WaitUntil alone, and films the time it skips.
 * Before the clock moves, Film adds the picture as it stands at the old time, and Record renders
 * the speaker up to the new one. Speaker places a change of pitch at the current time in the same
 * stream of samples. A failure is kept in failure and thrown as ProgramExit, which ends the run;
 * ExportRun then reads it and turns it into the result.
 */
#include "platform/hosts/export/export_host.h"

#include <algorithm>
#include <cstring>

#include "platform/run_to_end.h"

namespace {

constexpr int RenderChunk = 4096;  // samples

}  // namespace

ExportHost::ExportHost(const Recording& recording, VideoFile& video, int width, int height)
    : player(recording, true, *this),
      video_(video),
      width_(width),
      frame_(PictureFrame(width, height, Scaling::Sharp)) {
  scaler_.Configure(ScreenWidth, ScreenHeight, frame_.w, frame_.h, Scaling::Sharp);
}

void ExportHost::StartVideo() {
  filming_ = true;
  filmed_ = false;
  origin_ = now_;
  // The wave's positions count from the video's start, so a tone already sounding has to be set
  // again at 0; without this it would be missing until the next change.
  if (tone_ > 0) wave_.Set(0, tone_);
}

std::string ExportHost::EndVideo() {
  Record(now_);
  return video_.Finish((now_ - origin_) / 1000);
}

void ExportHost::WaitUntil(int64_t deadline) {
  // Tested before the deadline, so that a wait already over still notices the signal.
  if (exportInterrupted) Fail("interrupted");
  if (deadline <= now_) return;
  if (filming_) Film(deadline);
  now_ = deadline;
}

void ExportHost::Speaker(int hz) {
  tone_ = hz;
  if (!filming_) return;
  Record(now_);
  // A change 1.5 seconds into the video falls at sample 72000; the fraction is kept for the exact
  // edge.
  wave_.Set(static_cast<double>(now_ - origin_) * SpeakerWave::SampleRate / 1e6, hz);
}

void ExportHost::Exit(int code) { throw ProgramExit{code}; }

void ExportHost::Fail(const std::string& why) {
  failure = why;
  throw ProgramExit{1};
}

// Copies the differences into shown_ while it measures them, so a difference is reported once and
// the caller has to film the rectangle it gets.
Rect ExportHost::Changed(const uint8_t* pixels, const int8_t* palette) {
  if (!filmed_ || std::memcmp(palette, shownPalette_, sizeof shownPalette_) != 0) {
    std::memcpy(shown_, pixels, sizeof shown_);
    std::memcpy(shownPalette_, palette, sizeof shownPalette_);
    filmed_ = true;
    return {0, 0, ScreenWidth, ScreenHeight};
  }
  int top = ScreenHeight, bottom = -1, left = ScreenWidth, right = -1;
  for (int y = 0; y < ScreenHeight; ++y) {
    const uint8_t* row = pixels + y * ScreenWidth;
    if (std::memcmp(row, shown_[y], ScreenWidth) == 0) continue;
    // The two scans need no bounds, because the rows are known to differ somewhere.
    int x0 = 0, x1 = ScreenWidth - 1;
    while (row[x0] == shown_[y][x0]) ++x0;
    while (row[x1] == shown_[y][x1]) --x1;
    std::memcpy(&shown_[y][x0], row + x0, x1 - x0 + 1);
    top = std::min(top, y), bottom = y;
    left = std::min(left, x0), right = std::max(right, x1);
  }
  if (bottom < 0) return {0, 0, 0, 0};
  return {left, top, right - left + 1, bottom - top + 1};
}

void ExportHost::Film(int64_t until) {
  const VideoMemory& video = Video();
  const uint8_t* pixels =
      video.graphicsMode ? &video.pixels[0][0] : text_.Picture(TextConsole::CursorShown(now_));
  const int8_t* palette = video.graphicsMode ? video.palette : DefaultEgaPalette;
  // A new wait of the program gets a picture even when nothing changed; further waits within the
  // same count get one when the screen did.
  const bool tick = player.Trace().delays != filmedDelays_;
  const Rect changed = Changed(pixels, palette);
  if (tick || changed.h > 0) {
    filmedDelays_ = player.Trace().delays;
    // An empty range, first after last, repeats the previous picture with a new time.
    int first = 1, last = 0;
    if (changed.h > 0) {
      uint32_t colours[16];
      for (int i = 0; i < 16; ++i) colours[i] = EgaToRgb(palette[i]);
      const Rect drawn = scaler_.Draw(pixels, colours, changed,
                                      video_.Picture() + frame_.y * width_ + frame_.x, width_);
      first = frame_.y + drawn.y;
      last = first + drawn.h - 1;
    }
    const std::string why = video_.AddPicture((now_ - origin_) / 1000, first, last);
    if (!why.empty()) Fail(why);
  }
  Record(until);
}

void ExportHost::Record(int64_t until) {
  // Counted from the origin, not from the last call, so the fractions rounded away do not add up
  // over many waits.
  const int64_t end = (until - origin_) * SpeakerWave::SampleRate / 1000000;
  int16_t samples[RenderChunk];
  while (wave_.Position() < end) {
    const int count = static_cast<int>(std::min<int64_t>(RenderChunk, end - wave_.Position()));
    wave_.Render(samples, count);
    const std::string why = video_.AddSound(samples, static_cast<size_t>(count));
    if (!why.empty()) Fail(why);
  }
}

PlaybackResult ExportRun(const Recording& recording, void (*program)(), VideoFile& video, int width,
                         int height) {
  ExportHost host(recording, video, width, height);
  if (recording.watchFrom == 0) {
    host.StartVideo();
  } else {
    host.player.onWatchFrom = [&host]() { host.StartVideo(); };
  }
  host.player.Start();
  PlaybackResult result = host.player.Outcome(RunToEnd(host, program));
  host.player.Stop();
  // Any other outcome leaves the video unfinished.
  if (host.failure.empty() && result.kind == PlaybackResult::Kind::Same) {
    host.failure = host.EndVideo();
  }
  if (!host.failure.empty()) {
    // The video's failure replaces the player's verdict, since the throw that reported it also cut
    // the run short.
    result = {PlaybackResult::Kind::Stopped, "the video cannot be made: " + host.failure,
              result.delays};
  }
  return result;
}
