// The server takes a run's entries from its own replay of the run: what the
// game saved to its table, and nothing from a run that plays another way.
#include "server/run_check.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/datadir.h"
#include "server/checkers.h"
#include "server/server_runs.h"
#include "shell/program.h"

namespace {

class RunCheckTest : public ::testing::Test {
 protected:
  // Runs before each test body, so the data directory is already set when CheckRun or a Checkers
  // object starts the program.
  void SetUp() override { SetProgramDataDirectory(QUENTARO_BUILD_DATA_DIR); }
};

struct Case {
  const char* what;
  std::string run;
  // {} keeps the defaults. The first member caps the ticks: {1000, 10} turns away level_nine with
  // "at most 1000" in the reason.
  RunLimits limits;
  bool ok;
  std::string nameOrReason;  // the entry's name, or a part of the reason
  int64_t score;
  int level;
};

TEST_F(RunCheckTest, EntriesComeFromTheReplayedRun) {
  const std::string nameEntry = CommittedRun("name_entry");
  // clang-format off
  const Case cases[] = {
      {"a name typed with a slip taken back", nameEntry, {}, true, "QAX", 2880, 2},
      {"a long game to level 9", CommittedRun("level_nine"), {}, true, "NINE", 122755, 9},
      {"a run that saves nothing", CommittedRun("menus"), {}, false, "saved no entry", 0, 0},
      {"a forged run, re-signed", ForgedRun(nameEntry), {}, false, "diverged", 0, 0},
      {"a run cut short", nameEntry.substr(0, nameEntry.size() / 2), {}, false, "", 0, 0},
      {"not a run at all", "GET / HTTP/1.0\r\n\r\n", {}, false, "", 0, 0},
      {"a run over the ticks cap", CommittedRun("level_nine"), {1000, 10}, false,
       "at most 1000", 0, 0},
      {"a file name with a line end and a mile of text",
       RunWithFileName(nameEntry, "QNTR\nHIGH\r.TXT" + std::string(1000, 'x')), {}, false,
       "QNTR?HIGH?.TXTxxx", 0, 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RunCheck check = CheckRun(c.run, c.limits, RunProgram);
    ASSERT_EQ(check.ok, c.ok) << check.reason;
    if (!c.ok) {
      EXPECT_NE(check.reason.find(c.nameOrReason), std::string::npos) << check.reason;
      // A reason stays on one line whatever the run holds: the file name's \n and \r come back as
      // question marks, "QNTR?HIGH?.TXT".
      EXPECT_EQ(check.reason.find_first_of("\r\n"), std::string::npos) << check.reason;
      // The same file name carries 1000 x's, so the name has to be cut for the reason to stay
      // under 400 characters.
      EXPECT_LT(check.reason.size(), 400u);
      continue;
    }
    // Has to end the test on failure, since the lines below index entries[0].
    ASSERT_EQ(check.entries.size(), 1u);
    EXPECT_EQ(check.entries[0].name, c.nameOrReason);
    EXPECT_EQ(check.entries[0].score, c.score);
    EXPECT_EQ(check.entries[0].level, c.level);
  }
}

TEST_F(RunCheckTest, TheForgedRunDiffersOnlyInAKeystroke) {
  const std::string run = CommittedRun("name_entry");
  // ForgedRun hands back a run with the same keys when it finds no arrow to turn; this catches
  // that, which would leave the forged case above testing nothing.
  EXPECT_NE(ForgedRun(run), run);
  EXPECT_EQ(ForgedRun(run).size(), run.size());
}

TEST_F(RunCheckTest, AProcessOfItsOwnGivesTheSameAnswer) {
  Checkers checkers(RunProgram);
  const RunCheck check = checkers.Check(CommittedRun("level_nine"), {});
  ASSERT_TRUE(check.ok) << check.reason;
  ASSERT_EQ(check.entries.size(), 1u);
  EXPECT_EQ(check.entries[0].name, "NINE");
  EXPECT_EQ(check.entries[0].score, 122755);
  // Asked of the same Checkers after a good run, so one check must not spoil the next.
  EXPECT_EQ(checkers.Check("junk", {}).ok, false);
}

void Spin() {
  // Volatile makes each turn a real read and write; without it the compiler may assume that a loop
  // with no effects ends, and drop it.
  volatile uint64_t turns = 0;
  for (;;) turns = turns + 1;
}

TEST_F(RunCheckTest, ACheckOverItsCpuTimeIsEnded) {
  Checkers checkers(Spin);
  // Spin never returns and replays nothing, so the 4000000 ticks play no part: the limit of 1 CPU
  // second has to end it.
  const RunCheck check = checkers.Check(CommittedRun("name_entry"), {4000000, 1});
  EXPECT_FALSE(check.ok);
  EXPECT_NE(check.reason.find("takes longer to check"), std::string::npos) << check.reason;
}

}  // namespace
