// A video file made through FFmpeg's libraries: pictures, each shown from its
// moment (whole milliseconds, the time base of both containers) until the
// next one, and 48 kHz mono sound beside them. A name ending in ".webm" gets
// VP9 and Opus, one ending in ".mp4" H.264 and AAC, each encoded on one
// thread. The file is written as a new file beside its name, created
// exclusively and never through a link, and takes the name only once it is
// whole: a video that fails or is abandoned leaves nothing behind.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/safe_files.h"

struct AVFormatContext;
struct AVCodecContext;
struct AVStream;
struct AVFrame;
struct AVPacket;

class VideoFile {
 public:
  static constexpr int SampleRate = 48000;

  VideoFile() = default;
  ~VideoFile() { Abandon(); }
  VideoFile(const VideoFile&) = delete;
  VideoFile& operator=(const VideoFile&) = delete;

  // Whether `path` names a kind of video this makes (by its ending).
  static bool KnownKind(const std::string& path);

  // Begins the video `path` of `width` x `height` (both even): "" or why not.
  std::string Begin(const std::string& path, int width, int height);
  // The picture, `width` x `height` 32-bit pixels 0x00RRGGBB, row after row;
  // what AddPicture last sent stays in it.
  uint32_t* Picture() { return picture_.data(); }
  // Sends the picture, shown from `ms` on (later than the last one), having
  // changed since the last one only in rows `first` to `last`.
  std::string AddPicture(int64_t ms, int first, int last);
  std::string AddSound(const int16_t* samples, size_t count);
  // Ends the video at `ms`, where the last picture stops showing, and gives
  // the file its name: "" or why not (and then there is no file).
  std::string Finish(int64_t ms);
  // Drops the unfinished video.
  void Abandon();

  // What has gone into it.
  uint64_t Pictures() const { return pictures_; }
  int64_t Milliseconds() const { return endMs_; }  // its length, once finished

 private:
  struct Track {
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
  };
  std::string AddTrack(Track& track, const char* encoder);
  // Sends `frame` (nullptr: the end) to the track's encoder and what comes
  // out of it to the file.
  std::string Encode(Track& track, AVFrame* frame);
  // The video's packets go out one behind, each lasting until the next.
  std::string WriteVideoPacket(AVPacket* packet);
  std::string SendSound(size_t count);
  void ToYuv(int first, int last);
  std::string Failed(const std::string& what, int error);
  static int WriteBytes(void* self, uint8_t* bytes, int count);
  static int64_t Seek(void* self, int64_t offset, int whence);

  NewFile file_;
  int64_t position_ = 0, size_ = 0;
  int writeError_ = 0;
  AVFormatContext* format_ = nullptr;
  Track video_, audio_;
  AVFrame* frame_ = nullptr;
  AVFrame* sound_ = nullptr;
  AVPacket* packet_ = nullptr;
  AVPacket* held_ = nullptr;  // the last video packet, until its length is known
  bool holding_ = false;
  int width_ = 0, height_ = 0;
  std::vector<uint32_t> picture_;
  std::vector<int16_t> samples_;  // not yet a whole frame of the audio encoder's
  int64_t soundSent_ = 0;         // samples
  uint64_t pictures_ = 0;
  int64_t lastMs_ = -1, endMs_ = 0;
};
