/*
 * Follows Linux's link to the running executable; on failure `error` is set.
 */
#include "platform/program_file.h"

std::filesystem::path ProgramFile(std::error_code& error) {
  return std::filesystem::read_symlink("/proc/self/exe", error);
}
