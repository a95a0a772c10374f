// A recorded game made into a video and read back with FFmpeg's libraries:
// a picture for every tick at the moment it began, the run's length, the
// menu's 4 ms click where its tick is, the title's pixels, and no file at
// all for a run that plays differently.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <set>

#include "graphics_test_support.h"
#include "platform/datadir.h"
#include "platform/hosts/export/export_host.h"
#include "platform/run_to_end.h"
#include "scratch_directory.h"
#include "shell/program.h"
#include "shell/title_menu.h"
#include "tone_measure.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {

// Twice the game's screen in both directions: the title check looks for pixel x, y at 2x, 2y.
constexpr int Height = 960, Width = 1280;

// A failed load is only recorded as a test failure; the caller still gets the recording and goes
// on.
Recording Load(const std::string& name) {
  Recording recording;
  std::string error;
  EXPECT_TRUE(LoadRecording(std::string(QUENTARO_RECORDINGS_DIR) + "/" + name, recording, error))
      << error;
  return recording;
}

// The moments (ms) at which the run's waits begin, on the clock of a paced
// playback.
std::vector<int64_t> TickMoments(const Recording& recording) {
  // A host without picture or sound that plays the recording as fast as it can: a wait simply sets
  // the clock to its deadline.
  struct Clock : Host {
    explicit Clock(const Recording& recording) : player(recording, true, *this) {}
    int64_t Now() override { return now; }
    void WaitUntil(int64_t deadline) override {
      if (deadline <= now) return;
      // A changed delay count marks a new tick. Further waits under the same count add no moment,
      // and neither do waits before the first delay. The clock is in microseconds, the moments in
      // milliseconds.
      if (player.Trace().delays != delays) moments.push_back(now / 1000);
      delays = player.Trace().delays;
      now = deadline;
    }
    void PollKeyboard(bool) override {}
    void WaitForKeystroke() override { player.NoKeystroke(); }
    bool DetectGraphics() override { return true; }
    void ModeChanged() override {}
    void Speaker(int) override {}
    void TextMode(int) override {}
    void WriteTextLine(const std::string&) override {}
    std::optional<std::string> ReadTextLine() override { return std::nullopt; }
    void WriteStdout(const std::string&) override {}
    // Throwing keeps the promise not to return and unwinds the game's calls.
    [[noreturn]] void Exit(int code) override { throw ProgramExit{code}; }

    Player player;
    int64_t now = 0;
    uint64_t delays = 0;
    std::vector<int64_t> moments;
  };
  Clock clock(recording);
  // Started only now because player is the first member, constructed before the clock's time and
  // moments are.
  clock.player.Start();
  RunToEnd(clock, RunProgram);
  return clock.moments;
}

struct Picture {
  int64_t ms = 0;
  std::vector<uint8_t> y, u, v;  // the first picture's planes only
  // Bytes from one row to the next, which can be more than the picture's width, so rows must be
  // found with these. Both colour planes use strideC.
  int strideY = 0, strideC = 0;
};

// What a video file holds, decoded.
struct Decoded {
  std::vector<Picture> pictures;
  std::vector<int16_t> sound;  // 48 kHz from the video's time 0
  int64_t lengthMs = 0;
};

// Sends the packets of all streams to their decoders in file order and collects the frames through
// take. If the file cannot be opened the result is empty, with the failure recorded.
Decoded Decode(const std::string& path) {
  Decoded out;
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) {
    ADD_FAILURE() << "cannot open " << path;
    return out;
  }
  avformat_find_stream_info(format, nullptr);
  // The container's duration is in microseconds.
  out.lengthMs = format->duration / 1000;
  std::vector<AVCodecContext*> codecs(format->nb_streams, nullptr);
  for (unsigned i = 0; i < format->nb_streams; ++i) {
    const AVCodec* codec = avcodec_find_decoder(format->streams[i]->codecpar->codec_id);
    codecs[i] = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(codecs[i], format->streams[i]->codecpar);
    // Tells the decoder the unit of the packets' timestamps, which it needs when it has to adjust
    // them, as for samples skipped at the start.
    codecs[i]->pkt_timebase = format->streams[i]->time_base;
    avcodec_open2(codecs[i], codec, nullptr);
  }
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  // Empties the decoder of the frames it has ready. One packet can yield none or several, so this
  // loops until the decoder wants more input or has ended.
  auto take = [&](int stream) {
    AVCodecContext* c = codecs[stream];
    const AVRational base = format->streams[stream]->time_base;
    while (avcodec_receive_frame(c, frame) == 0) {
      const int64_t pts = frame->best_effort_timestamp;
      if (c->codec_type == AVMEDIA_TYPE_VIDEO) {
        Picture picture;
        picture.ms = av_rescale_q(pts, base, {1, 1000});
        if (out.pictures.empty()) {
          picture.strideY = frame->linesize[0];
          picture.strideC = frame->linesize[1];
          picture.y.assign(frame->data[0], frame->data[0] + frame->linesize[0] * frame->height);
          picture.u.assign(frame->data[1], frame->data[1] + frame->linesize[1] * frame->height / 2);
          picture.v.assign(frame->data[2], frame->data[2] + frame->linesize[2] * frame->height / 2);
        }
        out.pictures.push_back(std::move(picture));
      } else {
        // The timestamp becomes a sample index, so sound is placed by its time and a gap between
        // frames stays zero.
        const int64_t at = av_rescale_q(pts, base, {1, 48000});
        if (at + frame->nb_samples > static_cast<int64_t>(out.sound.size())) {
          out.sound.resize(static_cast<size_t>(std::max<int64_t>(0, at + frame->nb_samples)));
        }
        for (int i = 0; i < frame->nb_samples; ++i) {
          const float s = frame->format == AV_SAMPLE_FMT_S16
                              ? reinterpret_cast<int16_t*>(frame->data[0])[i] / 32768.0f
                              : reinterpret_cast<float*>(frame->data[0])[i];
          // Samples before time 0 are dropped. A frame of 960 at -312 grows the sound to 648 and
          // keeps those from i = 312 on. Clamping comes first because lossy sound can overshoot
          // full scale.
          if (at + i >= 0)
            out.sound[at + i] = static_cast<int16_t>(std::clamp(s, -1.0f, 1.0f) * 32767);
        }
      }
    }
  };
  while (av_read_frame(format, packet) >= 0) {
    avcodec_send_packet(codecs[packet->stream_index], packet);
    take(packet->stream_index);
    av_packet_unref(packet);
  }
  for (unsigned i = 0; i < format->nb_streams; ++i) {
    // An empty packet makes the decoder give up the frames it holds back; without it the end of
    // the video would be missing.
    avcodec_send_packet(codecs[i], nullptr);
    take(static_cast<int>(i));
    avcodec_free_context(&codecs[i]);
  }
  av_frame_free(&frame);
  av_packet_free(&packet);
  avformat_close_input(&format);
  return out;
}

// The colour the decoded picture has at x, y (BT.709, video range).
uint32_t ColourAt(const Picture& p, int x, int y) {
  // Luma runs from 16 to 235, so 235 gives 219 * 255 / 219 = 255.
  const double luma = (p.y[y * p.strideY + x] - 16) * 255.0 / 219;
  // One colour sample covers 2 x 2 pixels, which at double size is exactly one pixel of the game.
  const double cb = (p.u[y / 2 * p.strideC + x / 2] - 128) * 255.0 / 224;
  const double cr = (p.v[y / 2 * p.strideC + x / 2] - 128) * 255.0 / 224;
  auto byte = [](double v) { return static_cast<uint32_t>(std::clamp(std::lround(v), 0L, 255L)); };
  return byte(luma + 1.5748 * cr) << 16 | byte(luma - 0.1873 * cb - 0.4681 * cr) << 8 |
         byte(luma + 1.8556 * cb);
}

// The largest difference in any one channel: 0x102030 and 0x10283C differ by 0, 8 and 12, giving
// 12.
int Distance(uint32_t a, uint32_t b) {
  int most = 0;
  for (int shift : {0, 8, 16}) {
    most = std::max(
        most, std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)));
  }
  return most;
}

// The parameter is the file extension. The data directory is set for the whole program, so
// TearDown has to put it back.
class ExportTest : public testing::TestWithParam<const char*> {
 protected:
  void SetUp() override { SetProgramDataDirectory(QUENTARO_BUILD_DATA_DIR); }
  void TearDown() override { ResetProgramDataDirectory(); }
  ScratchDirectory scratch_;
};

TEST_P(ExportTest, APictureForEveryTickTheClickAndTheTitle) {
  const Recording recording = Load("esc_lost_ball.qrec");
  const std::string path = std::string("run") + GetParam();
  {
    // The inner scope ends the VideoFile's life before the file is read back.
    VideoFile video;
    ASSERT_EQ(video.Begin(path, Width, Height), "");
    const PlaybackResult result = ExportRun(recording, RunProgram, video, Width, Height);
    ASSERT_EQ(result.kind, PlaybackResult::Kind::Same) << result.message;
  }
  const Decoded decoded = Decode(path);
  ASSERT_FALSE(decoded.pictures.empty());

  // A picture where every tick begins, and others only where a keystroke
  // changed the screen while the run waited for the next.
  const std::vector<int64_t> ticks = TickMoments(recording);
  std::set<int64_t> shown;
  for (const Picture& picture : decoded.pictures) {
    // Insertion fails if the moment is already there, so two pictures in the same millisecond are
    // caught.
    EXPECT_TRUE(shown.insert(picture.ms).second) << "two pictures at " << picture.ms << " ms";
  }
  EXPECT_EQ(decoded.pictures.front().ms, 0);
  for (int64_t tick : ticks)
    EXPECT_TRUE(shown.count(tick)) << "no picture at the tick of " << tick << " ms";
  // An upper bound: beyond the ticks there may be the picture at 0 ms and one for each keystroke.
  EXPECT_LE(shown.size(), ticks.size() + 1 + recording.keystrokes.Count());
  // The video lasts as long as the run did, to within an audio frame.
  EXPECT_GE(decoded.lengthMs, static_cast<int64_t>(recording.end.ms));
  EXPECT_LE(decoded.lengthMs, static_cast<int64_t>(recording.end.ms) + 25);

  // The menu's key click, at the first tick: 4 ms of 1315 Hz.
  const size_t from = static_cast<size_t>(ticks.front() * 48 - 96);
  ASSERT_GT(decoded.sound.size(), from + 960);
  // At 48 samples a millisecond, the cut starts 2 ms before the tick and lasts 20 ms, leaving room
  // around the 4 ms click.
  const std::vector<int16_t> click(decoded.sound.begin() + from,
                                   decoded.sound.begin() + from + 960);
  const std::optional<MeasuredTone> tone = MeasureTone(click, 48000);
  ASSERT_TRUE(tone);
  EXPECT_NEAR((tone->lastEdge - tone->firstEdge) / 48, 4.0, 0.1);
  EXPECT_NEAR(tone->frequency, 1315, 5);
  // The edges are counted in samples from the start of the cut; 48 allows 1 ms either way.
  EXPECT_NEAR(from + tone->firstEdge, ticks.front() * 48.0, 48);

  // The first picture is the title, each pixel 2 x 2: wherever a pixel and
  // the four beside it are one colour, the video has that colour.
  TestHost host;
  StartTestGraphics(host);
  ClearDevice();
  DrawTitleMenu();
  const VideoMemory& screen = Video();
  int compared = 0, coloured = 0, wrong = 0;
  for (int y = 1; y < ScreenHeight - 1; ++y) {
    for (int x = 1; x < ScreenWidth - 1; ++x) {
      const uint8_t index = screen.pixels[y][x];
      bool flat = true;
      // Compression and shared colour samples blur edges, so a pixel counts only if its four
      // neighbours match. The loops leave out the border, where a neighbour would be missing.
      for (int d = -1; d <= 1; d += 2) {
        flat = flat && screen.pixels[y + d][x] == index && screen.pixels[y][x + d] == index;
      }
      if (!flat) continue;
      const uint32_t expected = EgaToRgb(screen.palette[index]);
      ++compared;
      if (expected != 0) ++coloured;
      if (Distance(ColourAt(decoded.pictures.front(), 2 * x, 2 * y), expected) > 24) ++wrong;
    }
  }
  // The host is local to this test, so the platform must not keep pointing at it.
  SetHost(nullptr);
  EXPECT_GT(coloured, 150);  // the menu's letters
  // Fewer than one in 200 may be off by more than 24 in a channel.
  EXPECT_LT(wrong, compared / 200) << wrong << " of " << compared << " pixels differ";
}

// Skips the dot, which a test name may not contain: ".webm" becomes "webm".
INSTANTIATE_TEST_SUITE_P(Kinds, ExportTest, testing::Values(".webm", ".mp4"),
                         [](const auto& info) { return std::string(info.param + 1); });

// Runs once, not for each extension, and so must not call GetParam.
TEST_F(ExportTest, ARunThatPlaysDifferentlyLeavesNoFile) {
  Recording recording = Load("esc_lost_ball.qrec");
  // One flipped bit in the recorded end is enough to make the run disagree with its recording.
  recording.end.screen ^= 1;
  {
    VideoFile video;
    // A quarter of the size saves encoding time, as no picture is looked at.
    ASSERT_EQ(video.Begin("run.webm", Width / 4, Height / 4), "");
    const PlaybackResult result = ExportRun(recording, RunProgram, video, Width / 4, Height / 4);
    EXPECT_EQ(result.kind, PlaybackResult::Kind::Diverged);
  }
  EXPECT_TRUE(std::filesystem::is_empty(scratch_.path()));
}

}  // namespace
