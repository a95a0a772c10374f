// The run time: the error report, the end of the program and Random.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Writes "Runtime error NNN at hhhh:hhhh." to standard output and ends the
// program with exit code `code`.
[[noreturn]] void RunError(int code);
[[noreturn]] void Halt(int code);

// Makes `block` `size` bytes long, from the heap; a heap that cannot give
// them ends the program with run-time error 203.
void GetMem(std::vector<uint8_t>& block, size_t size);

// 0 <= Random(n) < n, from a linear congruential generator whose seed starts
// at 0 in every run.
uint16_t Random(uint16_t n);
extern uint32_t RandSeed;

// Run-time error numbers.
enum : int {
  FileNotFound = 2,
  TooManyOpenFiles = 4,
  FileAccessDenied = 5,
  DiskReadError = 100,
  DiskFull = 101,
  InvalidNumericFormat = 106,
  HeapOverflow = 203,
};
