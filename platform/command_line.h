#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velloran {

// The program's arguments as UTF-8, whatever the system hands `main`. On
// Windows `argv` comes through the ANSI code page, which turns a file name
// outside it into another name; the wide command line keeps it whole.
std::vector<std::string> commandLineArguments(int argc, char** argv);

// The value of an environment variable as UTF-8; empty when it is unset.
// On Windows the narrow environment is in the ANSI code page too.
std::string environmentVariable(const char* name);

// The system's own words for an error number from beginTerminalSession.
std::string systemErrorText(uint32_t error);

}  // namespace velloran
