/*
 * Encodes pictures and mono sound with FFmpeg and writes them to a file through its own write and
 * seek callbacks. Begin sets up the container, both encoders and the header; AddPicture and
 * AddSound may then be called in turn, and Finish drains everything and writes the trailer. Sound
 * waits in samples_ until it fills an encoder's frame, and one video packet is held back until its
 * duration is known. Functions that can fail return an empty string for success or the reason, and
 * Abandon frees whatever has been made, however far that got.
 */
#include "platform/hosts/export/video_file.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

namespace {

struct Kind {
  const char* ending;
  const char* container;
  const char* videoEncoder;
  const char* audioEncoder;
};
constexpr Kind Kinds[] = {
    {".webm", "webm", "libvpx-vp9", "libopus"},
    {".mp4", "mp4", "libx264", "aac"},
};

const Kind* KindOf(const std::string& path) {
  for (const Kind& kind : Kinds) {
    const std::string ending = kind.ending;
    // The path has to be longer than the ending, which refuses a bare ".webm" and keeps the
    // backward comparison inside the path. Only the path's letters are lowered, so the endings in
    // the table must be lower case.
    if (path.size() > ending.size() &&
        std::equal(ending.rbegin(), ending.rend(), path.rbegin(), [](char a, char b) {
          return a == std::tolower(static_cast<unsigned char>(b));
        })) {
      return &kind;
    }
  }
  return nullptr;
}

constexpr AVRational MillisecondBase{1, 1000};
constexpr int KeyFrameEvery = 250;  // pictures: a few seconds of play
constexpr int IoBufferSize = 1 << 16;

// BT.709 with the video range (16 to 235, 16 to 240), 16-bit fixed point.
constexpr int Yr = 11966, Yg = 40254, Yb = 4064;
// The factors of a chroma row add up to 0, so any grey gives exactly 128 in both planes; a changed
// factor has to be balanced by the others.
constexpr int Ur = -6598, Ug = -22187, Ub = 28785;
constexpr int Vr = 28785, Vg = -26149, Vb = -2636;

}  // namespace

bool VideoFile::KnownKind(const std::string& path) { return KindOf(path) != nullptr; }

std::string VideoFile::Failed(const std::string& what, int error) {
  char text[AV_ERROR_MAX_STRING_SIZE] = "";
  // An error met while writing the file comes first, since the library's own code may say less
  // about the cause.
  if (writeError_ != 0) return what + ": " + FileErrorText(writeError_);
  av_strerror(error, text, sizeof text);
  return what + ": " + text;
}

int VideoFile::WriteBytes(void* self, uint8_t* bytes, int count) {
  VideoFile& v = *static_cast<VideoFile*>(self);
  for (int done = 0; done < count;) {
    // pwrite may take fewer bytes than offered, so the loop goes on from where it stopped. The
    // position is kept here and not in the file handle, and a write of 0 bytes is reported as a
    // full disk, as it leaves no errno.
    const ssize_t put = pwrite(v.file_.Handle(), bytes + done, count - done, v.position_);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      v.writeError_ = put == 0 ? ENOSPC : errno;
      return AVERROR(v.writeError_);
    }
    done += static_cast<int>(put);
    v.position_ += put;
  }
  // The muxer may seek back to fill in earlier fields, and such a write must not shrink the known
  // size.
  v.size_ = std::max(v.size_, v.position_);
  return count;
}

int64_t VideoFile::Seek(void* self, int64_t offset, int whence) {
  VideoFile& v = *static_cast<VideoFile*>(self);
  // AVSEEK_FORCE is a hint that may be mixed into whence and is dropped before the comparison.
  // AVSEEK_SIZE asks for the size and leaves the position alone.
  switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
      return v.size_;
    case SEEK_SET:
      break;
    case SEEK_CUR:
      offset += v.position_;
      break;
    case SEEK_END:
      offset += v.size_;
      break;
    default:
      return AVERROR(EINVAL);
  }
  if (offset < 0) return AVERROR(EINVAL);
  v.position_ = offset;
  return offset;
}

std::string VideoFile::AddTrack(Track& track, const char* encoder) {
  const AVCodec* codec = avcodec_find_encoder_by_name(encoder);
  if (!codec) return std::string("this FFmpeg has no ") + encoder + " encoder";
  track.codec = avcodec_alloc_context3(codec);
  track.stream = avformat_new_stream(format_, nullptr);
  if (!track.codec || !track.stream) return "out of memory";
  AVCodecContext& c = *track.codec;
  c.thread_count = 1;
  AVDictionary* options = nullptr;
  if (codec->type == AVMEDIA_TYPE_VIDEO) {
    c.width = width_;
    c.height = height_;
    c.pix_fmt = AV_PIX_FMT_YUV420P;
    // Times are given in milliseconds rather than picture numbers, so pictures may last unequal
    // times.
    c.time_base = MillisecondBase;
    c.gop_size = KeyFrameEvery;
    // WriteVideoPacket relies on this order: it takes a picture's duration from the packet that
    // follows.
    c.max_b_frames = 0;  // pictures leave the encoder in their order
    c.colorspace = AVCOL_SPC_BT709;
    c.color_primaries = AVCOL_PRI_BT709;
    c.color_trc = AVCOL_TRC_BT709;
    c.color_range = AVCOL_RANGE_MPEG;
    if (codec->id == AV_CODEC_ID_VP9) {
      c.bit_rate = 0;  // constant quality
      av_dict_set(&options, "crf", "24", 0);
      av_dict_set(&options, "deadline", "realtime", 0);
      av_dict_set(&options, "cpu-used", "8", 0);
      av_dict_set(&options, "lag-in-frames", "0", 0);
    } else {
      av_dict_set(&options, "preset", "veryfast", 0);
      av_dict_set(&options, "crf", "18", 0);
    }
  } else {
    c.sample_rate = SampleRate;
    av_channel_layout_default(&c.ch_layout, 1);
    c.time_base = {1, SampleRate};
    c.bit_rate = 128000;
    // 16-bit samples where the encoder takes them, else floats (mono: one plane).
    c.sample_fmt = AV_SAMPLE_FMT_FLTP;
    for (const AVSampleFormat* f = codec->sample_fmts; f && *f != AV_SAMPLE_FMT_NONE; ++f) {
      if (*f == AV_SAMPLE_FMT_S16) c.sample_fmt = AV_SAMPLE_FMT_S16;
    }
  }
  // Containers with this flag keep the codec's headers in the file's own header and not in the
  // packets; the encoder has to know before it is opened.
  if (format_->oformat->flags & AVFMT_GLOBALHEADER) c.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  const int error = avcodec_open2(&c, codec, &options);
  // avcodec_open2 leaves the options it did not use in the dictionary, so it is freed whether or
  // not the opening worked.
  av_dict_free(&options);
  if (error < 0) return Failed(std::string("cannot start the ") + encoder + " encoder", error);
  // A wish, not a promise: writing the header may change the stream's time base, which is why
  // Encode rescales every packet.
  track.stream->time_base = c.time_base;
  const int copied = avcodec_parameters_from_context(track.stream->codecpar, &c);
  return copied < 0 ? Failed("cannot describe a track", copied) : "";
}

std::string VideoFile::Begin(const std::string& path, int width, int height) {
  // Drops what an earlier video left behind, so one object can make several in turn.
  Abandon();
  av_log_set_level(AV_LOG_ERROR);  // the encoders' chatter stays out of the program's output
  const Kind* kind = KindOf(path);
  if (!kind) return "a video's name ends in .webm or .mp4";
  width_ = width;
  height_ = height;
  picture_.assign(static_cast<size_t>(width) * height, 0);
  if (const int error = file_.Begin(AT_FDCWD, path); error != 0) return FileErrorText(error);
  position_ = size_ = 0;
  writeError_ = 0;
  pictures_ = 0;
  // Below any real time, so that Finish gets an end of at least 0 even when no picture came.
  lastMs_ = -1;
  endMs_ = 0;
  int error = avformat_alloc_output_context2(&format_, nullptr, kind->container, nullptr);
  if (error < 0) return Failed("cannot make the container", error);
  uint8_t* buffer = static_cast<uint8_t*>(av_malloc(IoBufferSize));
  // The callbacks get this object's address, so it must stay where it is until Abandon frees the
  // context.
  format_->pb = buffer
                    ? avio_alloc_context(buffer, IoBufferSize, 1, this, nullptr, WriteBytes, Seek)
                    : nullptr;
  if (!format_->pb) {
    // The buffer belongs to no context yet, so Abandon could not find it. Later failures just
    // return and leave the rest to Abandon.
    av_free(buffer);
    return "out of memory";
  }
  format_->flags |= AVFMT_FLAG_CUSTOM_IO;
  // Otherwise the muxer may shift the timestamps when a track starts below 0, and the pictures
  // would no longer lie at the times given.
  format_->avoid_negative_ts = AVFMT_AVOID_NEG_TS_DISABLED;
  std::string why = AddTrack(video_, kind->videoEncoder);
  if (why.empty()) why = AddTrack(audio_, kind->audioEncoder);
  if (!why.empty()) return why;
  // WebM times an Opus block by its first sample before the encoder's delay
  // is dropped: the sound is timed that much later, so that its first sample
  // plays at the video's time 0 (an MP4 says the same in its edit list).
  soundSent_ = kind->container == std::string("webm") ? audio_.codec->initial_padding : 0;
  frame_ = av_frame_alloc();
  sound_ = av_frame_alloc();
  packet_ = av_packet_alloc();
  held_ = av_packet_alloc();
  if (!frame_ || !sound_ || !packet_ || !held_) return "out of memory";
  frame_->format = AV_PIX_FMT_YUV420P;
  frame_->width = width;
  frame_->height = height;
  if ((error = av_frame_get_buffer(frame_, 0)) < 0) return Failed("out of memory", error);
  if ((error = avformat_write_header(format_, nullptr)) < 0) {
    return Failed("cannot begin the video", error);
  }
  return "";
}

void VideoFile::ToYuv(int first, int last) {
  if (first > last) return;
  // A chroma sample covers two rows, so the range grows to whole pairs: 5 to 8 becomes 4 to 9.
  // Both loops take blocks of 2 x 2 pixels and need an even width and height.
  first = std::max(0, first & ~1);
  last = std::min(height_ - 1, last | 1);
  for (int y = first; y < last; y += 2) {
    const uint32_t* rows[2] = {&picture_[static_cast<size_t>(y) * width_],
                               &picture_[static_cast<size_t>(y + 1) * width_]};
    uint8_t* luma[2] = {frame_->data[0] + y * frame_->linesize[0],
                        frame_->data[0] + (y + 1) * frame_->linesize[0]};
    uint8_t* u = frame_->data[1] + y / 2 * frame_->linesize[1];
    uint8_t* v = frame_->data[2] + y / 2 * frame_->linesize[2];
    for (int x = 0; x < width_; x += 2) {
      int r = 0, g = 0, b = 0;
      for (int k = 0; k < 4; ++k) {
        const uint32_t p = rows[k / 2][x + k % 2];
        const int pr = p >> 16 & 0xFF, pg = p >> 8 & 0xFF, pb = p & 0xFF;
        // The last term rounds to nearest. Black gives 16, and white gives 56284 * 255 / 65536 +
        // 16 = 235.
        luma[k / 2][x + k % 2] =
            static_cast<uint8_t>((Yr * pr + Yg * pg + Yb * pb + (16 << 16) + (1 << 15)) >> 16);
        r += pr, g += pg, b += pb;
      }
      // The sums hold four pixels, and the two extra bits of the shift divide by 4. Pure blue
      // gives 28785 * 1020 / 262144 + 128 = 240.
      u[x / 2] = static_cast<uint8_t>((Ur * r + Ug * g + Ub * b + (128 << 18) + (1 << 17)) >> 18);
      v[x / 2] = static_cast<uint8_t>((Vr * r + Vg * g + Vb * b + (128 << 18) + (1 << 17)) >> 18);
    }
  }
}

std::string VideoFile::AddPicture(int64_t ms, int first, int last) {
  // The encoder may still hold the last picture: then this one is a copy.
  if (const int error = av_frame_make_writable(frame_); error < 0) {
    return Failed("out of memory", error);
  }
  ToYuv(first, last);
  frame_->pts = ms;
  lastMs_ = ms;
  ++pictures_;
  return Encode(video_, frame_);
}

// Writes the packet before this one, whose duration is now known: pictures at 0 and 55 ms make the
// first last 55 ms. The new packet waits in held_ for the next call or for Finish.
std::string VideoFile::WriteVideoPacket(AVPacket* packet) {
  if (holding_) {
    held_->duration = packet->pts - held_->pts;
    if (const int error = av_interleaved_write_frame(format_, held_); error < 0) {
      return Failed("cannot write the video", error);
    }
  }
  // Writing has left held_ blank, so it can take over the packet's data without a copy; packet_ is
  // blank afterwards and free for the next one.
  av_packet_move_ref(held_, packet);
  holding_ = true;
  return "";
}

// Sends one frame and then takes out all packets that are ready, so the encoder has room for the
// next frame. A null frame starts the draining at the end, after which the encoder accepts no
// more.
std::string VideoFile::Encode(Track& track, AVFrame* frame) {
  int error = avcodec_send_frame(track.codec, frame);
  if (error < 0) return Failed("cannot encode", error);
  for (;;) {
    error = avcodec_receive_packet(track.codec, packet_);
    // EAGAIN means the encoder wants another frame first, and EOF that it is drained; both end the
    // loop without an error.
    if (error == AVERROR(EAGAIN) || error == AVERROR_EOF) return "";
    if (error < 0) return Failed("cannot encode", error);
    av_packet_rescale_ts(packet_, track.codec->time_base, track.stream->time_base);
    packet_->stream_index = track.stream->index;
    if (&track == &video_) {
      if (std::string why = WriteVideoPacket(packet_); !why.empty()) return why;
    } else if ((error = av_interleaved_write_frame(format_, packet_)) < 0) {
      return Failed("cannot write the sound", error);
    }
  }
}

std::string VideoFile::SendSound(size_t count) {
  AVFrame& s = *sound_;
  // The encoder may still refer to the last buffer, so a new one is made each time; unref also
  // clears the fields, which is why they are all set again.
  av_frame_unref(&s);
  s.format = audio_.codec->sample_fmt;
  s.sample_rate = SampleRate;
  s.nb_samples = static_cast<int>(count);
  av_channel_layout_copy(&s.ch_layout, &audio_.codec->ch_layout);
  if (const int error = av_frame_get_buffer(&s, 0); error < 0)
    return Failed("out of memory", error);
  if (s.format == AV_SAMPLE_FMT_S16) {
    std::copy_n(samples_.begin(), count, reinterpret_cast<int16_t*>(s.data[0]));
  } else {
    float* out = reinterpret_cast<float*>(s.data[0]);
    // Maps the samples to -1 up to just under 1: -32768 gives -1 and 16384 gives 0.5.
    for (size_t i = 0; i < count; ++i) out[i] = samples_[i] / 32768.0f;
  }
  samples_.erase(samples_.begin(), samples_.begin() + static_cast<ptrdiff_t>(count));
  // Times count samples, the audio encoder's time base, so the sound has no gaps however it was
  // handed in.
  s.pts = soundSent_;
  soundSent_ += static_cast<int64_t>(count);
  return Encode(audio_, &s);
}

std::string VideoFile::AddSound(const int16_t* samples, size_t count) {
  samples_.insert(samples_.end(), samples, samples + count);
  const size_t frame = static_cast<size_t>(audio_.codec->frame_size);
  // What does not fill a frame waits for the next call: with frames of 960, 4096 samples send four
  // and leave 256.
  while (samples_.size() >= frame) {
    if (std::string why = SendSound(frame); !why.empty()) return why;
  }
  return "";
}

std::string VideoFile::Finish(int64_t ms) {
  std::string why;
  // The last picture lasts at least a millisecond: with a picture at 1000 and an end at 1000, the
  // video ends at 1001.
  endMs_ = std::max(ms, lastMs_ + 1);
  // The last sound is a frame of its own, filled up with silence where the
  // encoder takes only whole ones.
  if (!samples_.empty()) {
    const bool small = audio_.codec->codec->capabilities &
                       (AV_CODEC_CAP_SMALL_LAST_FRAME | AV_CODEC_CAP_VARIABLE_FRAME_SIZE);
    if (!small) samples_.resize(static_cast<size_t>(audio_.codec->frame_size), 0);
    why = SendSound(samples_.size());
  }
  // Both encoders are drained before the trailer, as they may still hold packets. Draining the
  // video also brings its last packet into held_.
  if (why.empty()) why = Encode(audio_, nullptr);
  if (why.empty()) why = Encode(video_, nullptr);
  if (why.empty() && holding_) {
    // No packet follows to set this duration, so it comes from the end of the video.
    held_->duration = av_rescale_q(endMs_, MillisecondBase, video_.stream->time_base) - held_->pts;
    holding_ = false;
    if (const int error = av_interleaved_write_frame(format_, held_); error < 0) {
      why = Failed("cannot write the video", error);
    }
  }
  if (why.empty()) {
    if (const int error = av_write_trailer(format_); error < 0) {
      why = Failed("cannot end the video", error);
    }
  }
  // Bytes still in the buffer reach WriteBytes here; the flush returns nothing, so a failure shows
  // up in writeError_ alone.
  if (why.empty()) avio_flush(format_->pb);
  if (why.empty() && writeError_ != 0) why = FileErrorText(writeError_);
  if (why.empty()) {
    if (const int error = file_.Finish(); error != 0) why = FileErrorText(error);
  }
  Abandon();
  return why;
}

void VideoFile::Abandon() {
  if (format_) {
    // Freed through the context, because the library may have replaced the buffer given to it, and
    // freeing the context does not free its buffer.
    if (format_->pb) av_freep(&format_->pb->buffer);
    avio_context_free(&format_->pb);
    avformat_free_context(format_);
    format_ = nullptr;
  }
  for (Track* track : {&video_, &audio_}) {
    avcodec_free_context(&track->codec);
    // The streams belonged to format_ and went with it, so the pointer is just cleared.
    track->stream = nullptr;
  }
  av_frame_free(&frame_);
  av_frame_free(&sound_);
  av_packet_free(&packet_);
  av_packet_free(&held_);
  holding_ = false;
  samples_.clear();
  file_.Abandon();
}
