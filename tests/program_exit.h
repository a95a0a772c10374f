// How a step of the program ended: by returning, or by ending the program.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

#include "platform/hosts/test/test_host.h"

// The exit code when `step` ended the program, nullopt when it returned.
template <typename Step>
std::optional<int> ExitCodeOf(Step&& step) {
  try {
    step();
  } catch (const ProgramExit& exit) {
    return exit.code;
  }
  return std::nullopt;
}

// What the program writes when run-time error `code` ends it.
inline std::string RunTimeErrorReport(int code) {
  char report[64];
  std::snprintf(report, sizeof report, "Runtime error %03d at 0000:0000.\n", code);
  return report;
}

// `step` ends the program with run-time error `code`: that exit code, and the
// report as all it wrote to standard output.
template <typename Step>
void ExpectRunTimeError(const TestHost& host, int code, Step&& step) {
  EXPECT_EQ(ExitCodeOf(step), code);
  EXPECT_EQ(host.standardOutput, RunTimeErrorReport(code));
}
