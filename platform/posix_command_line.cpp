// Arguments and error texts on POSIX: the bytes are the text already.
#include <cstdlib>
#include <cstring>

#include "platform/command_line.h"

namespace velloran {

std::vector<std::string> commandLineArguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

std::string environmentVariable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

std::string systemErrorText(uint32_t error) { return std::strerror(static_cast<int>(error)); }

}  // namespace velloran
