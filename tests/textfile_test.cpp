#include "platform/textfile.h"

#include <gtest/gtest.h>

#include "platform/format.h"
#include "platform/hosts/test/test_host.h"
#include "program_exit.h"

namespace {

struct NumberCase {
  std::string text;
  bool real;
  double value;
  int error;  // 0: read without an error
};

// One number read from `text`: its value, or the run-time error it ended with.
void ReadNumber(const NumberCase& c) {
  TestHost host;
  ResetPlatform(host);
  TextFile f;
  AssignText(f, c.text);
  Reset(f);
  double value = 0;
  std::optional<int> error = ExitCodeOf([&] {
    if (c.real) {
      Read(f, value);
    } else {
      int16_t level;
      Read(f, level);
      value = level;
    }
  });
  EXPECT_EQ(error.value_or(0), c.error) << "[" << c.text << "] read as " << value;
  if (error) {
    EXPECT_EQ(host.standardOutput, RunTimeErrorReport(106));
  } else {
    EXPECT_EQ(value, c.value) << "[" << c.text << "]";
  }
}

TEST(TextFileTest, NumbersFollowTheReadingRule) {
  const std::string zeros31(31, '0'), zeros63(63, '0');
  const NumberCase cases[] = {
      {"", false, 0, 0},             // nothing to take: 0, no error
      {" \t\r\n\x01", false, 0, 0},  // only characters of code 32 or below
      {"\x1a"
       "12",
       false, 0, 0},  // Ctrl-Z is the end of the file
      {"12\x1a"
       "34",
       false, 12, 0},                   // and ends a number
      {"\r\n\t 42\r\n", false, 42, 0},  // line ends skipped like blanks
      {"+7", false, 7, 0},
      {"-32768", false, -32768, 0},
      {"32767", false, 32767, 0},
      {"32768", false, 0, 106},  // beyond 16 bits
      {"-32769", false, 0, 106},
      {"1.5", false, 0, 106},  // a real is not an integer
      {"12a", false, 0, 106},
      {"-", false, 0, 106},
      {zeros31 + "7x", false, 7, 0},  // only 32 characters count
      {zeros31 + "78", false, 7, 0},
      {"1234567", true, 1234567, 0},
      {"-2.5", true, -2.5, 0},
      {"1.5e3", true, 1500, 0},
      {"15E-1", true, 1.5, 0},
      {".5", true, 0, 106},
      {"5.", true, 0, 106},
      {"1e", true, 0, 106},
      {"1e999", true, 0, 106},  // beyond any real
      {"1,5", true, 0, 106},
      {zeros63 + "5x", true, 5, 0},  // only 64 characters count
  };
  for (const NumberCase& c : cases) ReadNumber(c);
}

TEST(TextFileTest, ReadStopsAtCarriageReturnAndEndOfFileAndNeverTakesCtrlZ) {
  TestHost host;
  ResetPlatform(host);
  TextFile f;
  AssignText(f,
             "AB\r\nCDEFG\x1a"
             "H\r\n");
  Reset(f);
  std::string text;
  Read(f, text, 8);
  EXPECT_EQ(text, "AB");
  Read(f, text, 8);  // the CR is still next
  EXPECT_EQ(text, "");
  ReadLn(f);
  Read(f, text, 3);
  EXPECT_EQ(text, "CDE");
  Read(f, text, 8);
  EXPECT_EQ(text, "FG");
  ReadLn(f);  // stops at the Ctrl-Z, which stays
  Read(f, text, 8);
  EXPECT_EQ(text, "");
}

TEST(FormatRealTest, RightAlignsWithTheGivenDecimals) {
  const struct {
    double value;
    int width, decimals;
    const char* text;
  } cases[] = {
      {0, 6, 0, "     0"},      {-0.0, 6, 0, "     0"},
      {123456, 6, 0, "123456"}, {1234567, 6, 0, "1234567"},
      {-35, 6, 0, "   -35"},    {2.25, 8, 2, "    2.25"},
      {7, 0, 0, "7"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatReal(c.value, c.width, c.decimals), c.text) << c.value;
  }
}

}  // namespace
