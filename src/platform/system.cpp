/*
 * Both ways to end the program pass through Halt, which tells the run tap before the host exits;
 * Random steps one global seed.
 */
#include "platform/system.h"

#include <cstdio>
#include <cstdlib>
#include <new>

#include "platform/host.h"
#include "platform/run_tap.h"

uint32_t RandSeed = 0;

uint16_t Random(uint16_t n) {
  RandSeed = RandSeed * 134775813u + 1u;
  // The product's top 32 bits: from seed 0 the first call gives 0, the second with n = 100 gives
  // 3.
  return static_cast<uint16_t>((uint64_t{RandSeed} * n) >> 32);
}

void RunError(int code) {
  char report[64];
  std::snprintf(report, sizeof report, "Runtime error %03d at 0000:0000.\n", code);
  TheHost().WriteStdout(report);
  Halt(code);
}

void Halt(int code) {
  if (RunTap* tap = TheRunTap()) tap->ProgramEnds(code);
  TheHost().Exit(code);
  std::abort();  // no host returns from Exit
}

void GetMem(std::vector<uint8_t>& block, size_t size) {
  try {
    block.resize(size);
  } catch (const std::bad_alloc&) {
    RunError(HeapOverflow);
  }
}
