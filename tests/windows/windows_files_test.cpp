// The files' guarantees on Windows, where the calls beneath them differ.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/hosts/test/test_host.h"
#include "platform/safe_files.h"
#include "platform/textfile.h"
#include "program_exit.h"
#include "saving_games.h"
#include "scores/high_score_file.h"
#include "scores/high_score_table.h"

namespace fs = std::filesystem;

namespace {

class WindowsFilesTest : public SavingGamesTest {
 protected:
  // The names in the current folder.
  static std::vector<std::string> FilesHere() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(".")) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }
};

// Another program's handle on a file, with the sharing it allows others.
class HeldOpen {
 public:
  HeldOpen(const wchar_t* name, DWORD sharing)
      : handle_(CreateFileW(name, GENERIC_READ, sharing, nullptr, OPEN_EXISTING, 0, nullptr)) {}
  ~HeldOpen() { CloseHandle(handle_); }
  bool Held() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

TEST_F(WindowsFilesTest, ASaveKeepsTheOldTableWholeUntilTheNewOneHasItsName) {
  const std::string old = Saved(Table("OLD", 9000));
  highScores = Table("NEW", 8000);
  TextFile f;
  Assign(f, HighScoreFileName);
  Rewrite(f);
  WriteHighScores(f, highScores);
  // Written, not yet closed: the old table is the file, the new one beside it.
  EXPECT_EQ(ReadWholeFile(HighScoreFileName), old);
  EXPECT_EQ(FilesHere().size(), 2u);
  Close(f);
  LoadHighScores();
  EXPECT_EQ(highScores[1].name, "NEW1    ");
  EXPECT_EQ(FilesHere(), std::vector<std::string>{HighScoreFileName});
  // CR LF as written: no translation on the way to the disk.
  EXPECT_NE(ReadWholeFile(HighScoreFileName).find("\r\n"), std::string::npos);
  EXPECT_EQ(ReadWholeFile(HighScoreFileName).find("\r\r"), std::string::npos);
}

TEST_F(WindowsFilesTest, ANewFileNeverTakesANameThatIsTaken) {
  WriteWholeFile("taken", "theirs");
  EXPECT_EQ(WriteFileSafely(AT_FDCWD, "taken", "mine", {false, std::nullopt}), EEXIST);
  EXPECT_EQ(ReadWholeFile("taken"), "theirs");
  EXPECT_EQ(FilesHere(), std::vector<std::string>{"taken"});
  EXPECT_EQ(WriteFileSafely(AT_FDCWD, "taken", "mine"), 0);
  EXPECT_EQ(ReadWholeFile("taken"), "mine");
  EXPECT_EQ(FilesHere(), std::vector<std::string>{"taken"});
}

// Two games saving over and over at the same moment, each a process of its
// own: the file ends with the ten best of all the entries both made.
TEST_F(WindowsFilesTest, TwoGamesSavingAtOnceBothKeepTheirEntries) {
  const int Saves = 30;
  Saved(Table("Z", 1000));
  wchar_t self[MAX_PATH];
  ASSERT_GT(GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
  const fs::path player = fs::path(self).parent_path() / QUENTARO_SAVE_PLAYER;
  PROCESS_INFORMATION players[2];
  for (int i = 0; i < 2; ++i) {
    std::wstring command = L"\"" + player.wstring() + L"\" \"" + fs::current_path().wstring() +
                           L"\" " + wchar_t(L'A' + i) + L" " + std::to_wstring(Saves);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &startup, &players[i]))
        << GetLastError();
  }
  for (const PROCESS_INFORMATION& one : players) {
    ASSERT_EQ(WaitForSingleObject(one.hProcess, 60000), WAIT_OBJECT_0);
    DWORD code = 1;
    GetExitCodeProcess(one.hProcess, &code);
    EXPECT_EQ(code, 0u);
    CloseHandle(one.hProcess);
    CloseHandle(one.hThread);
  }
  LoadHighScores();
  std::vector<std::string> expected;
  for (int i = Saves; i > Saves - 5; --i) {
    for (const char* name : {"B", "A"}) {
      std::string entry = name + std::to_string(i);
      expected.push_back(entry + std::string(8 - entry.size(), ' '));
    }
  }
  EXPECT_EQ(Names(), expected);
  for (const auto& entry : fs::directory_iterator(".")) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == HighScoreFileName || name == ".quentaro.lock") << name << " left behind";
  }
}

// The folder's name in UTF-8 as the game has it, and as Windows has it.
TEST_F(WindowsFilesTest, AFolderNamedBeyondAsciiHoldsTheTable) {
  const std::string folder = "Spieler \xC3\x9C\xC3\x9F \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x8E\xAE";
  const std::wstring wide = L"Spieler \u00DC\u00DF \u65E5\u672C \U0001F3AE";
  ASSERT_EQ(mkdirat(AT_FDCWD, folder.c_str(), 0777), 0);
  ASSERT_NE(GetFileAttributesW(wide.c_str()), INVALID_FILE_ATTRIBUTES);
  ASSERT_EQ(chdir(folder.c_str()), 0);
  Saved(Table("U", 9000));
  EXPECT_NE(GetFileAttributesW(L"QNTRHIGH.TXT"), INVALID_FILE_ATTRIBUTES);
  ASSERT_EQ(chdir(".."), 0);
  highScores = {};
  TextFile f;
  Assign(f, folder + "\\" + HighScoreFileName);
  Reset(f);
  ReadHighScores(f, highScores);
  Close(f);
  EXPECT_EQ(highScores[1].name, "U1      ");
  EXPECT_NE(GetFileAttributesW((wide + L"\\QNTRHIGH.TXT").c_str()), INVALID_FILE_ATTRIBUTES);
}

// A device's name or a folder is no high-score file: refused with error 5
// before a byte is read or written, and nothing is made.
TEST_F(WindowsFilesTest, WhatIsNoFileIsRefusedWithError5) {
  fs::create_directory("folder");
  for (const char* name : {"CON", "NUL", "COM1", "LPT1", "AUX", "PRN", "folder", "nul.txt"}) {
    SCOPED_TRACE(name);
    for (bool reading : {true, false}) {
      TestHost fresh;
      ResetPlatform(fresh);
      TextFile f;
      Assign(f, name);
      ExpectRunTimeError(fresh, 5, [&] { reading ? Reset(f) : Rewrite(f); });
    }
    std::string bytes;
    EXPECT_NE(ReadFileGuarded(name, 1000, bytes), 0);
  }
  EXPECT_EQ(FilesHere(), std::vector<std::string>{"folder"});
}

// Another game reading the table holds it open a moment, and an open file
// cannot be replaced: a save at that moment waits for it, and is whole.
TEST_F(WindowsFilesTest, ASaveWaitsForAGameReadingTheTable) {
  Saved(Table("OLD", 9000));
  auto reading = std::make_unique<HeldOpen>(L"QNTRHIGH.TXT",
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
  ASSERT_TRUE(reading->Held());
  std::thread done([&] {
    Sleep(300);
    reading.reset();
  });
  highScores = Table("NEW", 8000);
  const std::optional<int> error = ExitCodeOf(SaveHighScores);
  done.join();
  EXPECT_EQ(error, std::nullopt);
  LoadHighScores();
  EXPECT_EQ(highScores[1].name, "NEW1    ");
  EXPECT_EQ(FilesHere(), std::vector<std::string>{HighScoreFileName});
}

// Another program has the table open: the game reads and saves as far as
// that program lets others, and otherwise ends with error 5, the table as it
// was and nothing left beside it.
TEST_F(WindowsFilesTest, ATableAnotherProgramHoldsOpen) {
  enum class Save { Works, Fails, WorksOrFails };
  const struct {
    const char* what;
    DWORD sharing;
    bool reads;
    Save save;
  } cases[] = {
      // Windows before 10 and Wine keep a file that is open from being
      // replaced, whatever its sharing.
      {"a viewer that lets others do anything",
       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, true, Save::WorksOrFails},
      {"a reader that lets others read and write", FILE_SHARE_READ | FILE_SHARE_WRITE, true,
       Save::Fails},
      {"a reader that lets others read", FILE_SHARE_READ, true, Save::Fails},
      {"an editor that lets no one in", 0, false, Save::Fails},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestHost reading;
    ResetPlatform(reading);
    const std::string old = Saved(Table("OLD", 9000));
    std::optional<int> saveError;
    {
      HeldOpen held(L"QNTRHIGH.TXT", c.sharing);
      ASSERT_TRUE(held.Held());
      if (c.reads) {
        EXPECT_EQ(ExitCodeOf(LoadHighScores), std::nullopt);
        EXPECT_EQ(highScores[1].name, "OLD1    ");
      } else {
        ExpectRunTimeError(reading, 5, LoadHighScores);
      }
      TestHost saving;
      ResetPlatform(saving);
      highScores = Table("NEW", 8000);
      saveError = ExitCodeOf(SaveHighScores);
      if (saveError) {
        EXPECT_EQ(saving.standardOutput, RunTimeErrorReport(5));
      }
    }
    if (c.save == Save::Works) {
      EXPECT_EQ(saveError, std::nullopt);
    }
    if (c.save == Save::Fails) {
      EXPECT_EQ(saveError, 5);
    }
    if (saveError) {
      EXPECT_EQ(ReadWholeFile(HighScoreFileName), old);
    }
    EXPECT_EQ(FilesHere(), std::vector<std::string>{HighScoreFileName});
  }
}

}  // namespace
