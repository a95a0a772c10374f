// The desktop's client of the shared table: what the server answers becomes
// one note, a run that could not be sent waits in "unsent" for the next
// start, and nothing in that folder but the runs the game kept there is
// ever sent.
#include "shared_table.h"

#include <sys/stat.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>

#include "platform/replay/recording.h"
#include "server/server_fixture.h"
#include "server/server_runs.h"

namespace {

// The notes arrive on the sending thread while the test waits on its own, so notes_ is touched
// only under mutex_, and changed_ tells the waiting test that one has come.
class SharedTableTest : public ServerTest {
 protected:
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(options_.port); }

  // Notes from the sending thread, waited for.
  std::function<void(const std::string&)> Notes() {
    // The callback holds a pointer to the fixture, so the fixture must outlive any call to it.
    return [this](const std::string& note) {
      std::lock_guard lock(mutex_);
      notes_.push_back(note);
      changed_.notify_all();
    };
  }
  // Waits until at least `count` notes have come, counting those that came before the call. After
  // 60 seconds it gives up and returns what there is, so a caller checks the size before it
  // indexes. The result is a copy made under the lock.
  std::vector<std::string> WaitForNotes(size_t count) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::seconds(60), [&] { return notes_.size() >= count; });
    return notes_;
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> notes_;
};

TEST_P(SharedTableTest, EachAnswerBecomesOneNote) {
  const std::string url = Url();
  // The cases run in order against one server. The same run sent twice gets the same answer, and
  // rank 2 for the last run depends on the entry made before it.
  const struct {
    std::string run;
    SubmitResult::Kind kind;
    const char* note;
  } cases[] = {
      {CommittedRun("name_entry"), SubmitResult::Kind::Entered, "Shared table: rank 1"},
      {CommittedRun("name_entry"), SubmitResult::Kind::Entered, "Shared table: rank 1"},
      {CommittedRun("menus"), SubmitResult::Kind::Refused,
       "Shared table: refused (the run saved no entry to the high-score table)"},
      {RunWithName("<&\">"), SubmitResult::Kind::Entered, "Shared table: rank 2"},
  };
  for (const auto& c : cases) {
    // The added slash checks that an address written with one at its end works as well as the
    // plain one.
    const SubmitResult result = SubmitRun(url + "/", c.run);
    EXPECT_EQ(result.kind, c.kind) << result.note;
    EXPECT_EQ(result.note, c.note);
  }
  StopServer();
  const SubmitResult gone = SubmitRun(url, CommittedRun("name_entry"));
  EXPECT_EQ(gone.kind, SubmitResult::Kind::NotSent);
  EXPECT_EQ(gone.note, "Shared table: not sent (Couldn't connect to server)");
}

TEST_P(SharedTableTest, ARunThatCannotBeSentWaitsForTheNextStart) {
  const std::string url = Url();
  StopServer();
  StartSharing(url, Notes());
  Recording game;
  std::string error;
  ASSERT_TRUE(DecodeRecording(CommittedRun("name_entry"), game, error));
  ShareRun(game);
  const auto notes = WaitForNotes(1);
  // An assertion that ends the test, since after a timeout notes[0] would not exist.
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0],
            "Shared table: not sent (Couldn't connect to server); it is sent at the next start");
  std::vector<std::filesystem::path> kept;
  // The folder is read as soon as the note has come, so the run must be on disk before the note is
  // given.
  for (const auto& entry : std::filesystem::directory_iterator("unsent")) kept.push_back(entry);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(ReadWholeFile(kept[0]), EncodeRecording(game));
}

TEST_P(SharedTableTest, AtTheNextStartOnlyTheGamesOwnRunsAreSent) {
  std::filesystem::create_directory("unsent");
  WriteWholeFile("unsent/run-20260101-000000-1.qrec", CommittedRun("name_entry"));
  WriteWholeFile("secret.qrec", CommittedRun("level_nine"));
  // The target is made absolute because a relative one would be looked up from inside "unsent",
  // where there is no secret.qrec.
  std::filesystem::create_symlink(std::filesystem::absolute("secret.qrec"),
                                  "unsent/run-20260101-000000-2.qrec");
  // Opening a FIFO for reading blocks until something writes to it, so a client that went by the
  // name alone would hang here.
  mkfifo("unsent/run-20260101-000000-3.qrec", 0600);
  // An ordinary file with a good run in it, told apart only by its name.
  WriteWholeFile("unsent/other.qrec", CommittedRun("level_nine"));
  StartSharing(Url(), Notes());
  const auto notes = WaitForNotes(1);
  ASSERT_FALSE(notes.empty());
  EXPECT_EQ(notes[0], "Shared table: rank 1");
  // Checked right after the note, so the file has to be gone before the note is given.
  EXPECT_FALSE(std::filesystem::exists("unsent/run-20260101-000000-1.qrec"));
  const std::string table = Body(Client().Get("/api/table"));
  EXPECT_NE(table.find("QAX"), std::string::npos) << table;
  EXPECT_EQ(table.find("NINE"), std::string::npos) << table;
}

// Tests written with TEST_P run only once a suite is instantiated.
INSTANTIATE_TEST_SUITE_P(Sqlite, SharedTableTest, ::testing::Values(Backend::Sqlite));

}  // namespace
