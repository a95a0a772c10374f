/*
 * Tests LoadedLibrary with the system's math library and with names that must fail. A library is
 * constructed from a soname, Find looks up a call in it, and Error tells what went wrong. Failure
 * shows as a null pointer and a reason, whether the library or the symbol is at fault.
 */
#include "platform/posix/loaded_library.h"

#include <gtest/gtest.h>

#include <cmath>

#include "scratch_directory.h"

namespace {

using Cosine = double (*)(double);

TEST(LoadedLibrary, ALibraryIsFoundByItsSonameAndItsCallsWork) {
  LoadedLibrary library("libm.so.6");
  const Cosine cosine = library.Find<Cosine>("cos");
  // Ends the test on null, since the next line calls through the pointer.
  ASSERT_NE(cosine, nullptr) << library.Error();
  EXPECT_EQ(cosine(0.0), 1.0);
  EXPECT_EQ(library.Error(), "");
}

TEST(LoadedLibrary, WhatCannotBeHadIsNullWithTheLoadersReason) {
  struct Case {
    const char* soname;
    const char* symbol;
    const char* reason;  // a part of Error()
  };
  // The paths name a library file by its location, so the reason must be the refusal of the name,
  // not a failed search.
  const Case cases[] = {
      {"libquentaro-no-such.so.1", "cos", "libquentaro-no-such.so.1"},
      {"libm.so.6", "quentaro_no_such_call", "quentaro_no_such_call"},
      // A path is never taken for a soname, wherever it points.
      {"/lib/x86_64-linux-gnu/libm.so.6", "cos", "not a library's soname"},
      {"./libm.so.6", "cos", "not a library's soname"},
  };
  for (const Case& c : cases) {
    LoadedLibrary library(c.soname);
    EXPECT_EQ(library.Find<Cosine>(c.symbol), nullptr) << c.soname;
    EXPECT_NE(library.Error().find(c.reason), std::string::npos) << library.Error();
  }
}

TEST(LoadedLibrary, AFileOfTheSonameInTheCurrentFolderIsNeverLoaded) {
  ScratchDirectory scratch;
  // The literal is split after \x7f because the E would otherwise be read as another hex digit.
  // With this ELF signature, a loader that opened the file would complain of its contents, not of
  // a missing file.
  WriteWholeFile("libquentaro-planted.so.1",
                 "\x7f"
                 "ELF and then nothing a loader could map");
  LoadedLibrary library("libquentaro-planted.so.1");
  EXPECT_EQ(library.Find<Cosine>("cos"), nullptr);
  // Not found at all: the loader never opened the planted file.
  EXPECT_NE(library.Error().find("No such file"), std::string::npos) << library.Error();
}

}  // namespace
