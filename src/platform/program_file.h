// The running program's own file, for what is installed beside it.
#pragma once

#include <filesystem>
#include <system_error>

std::filesystem::path ProgramFile(std::error_code& error);
