// Arguments and error texts on Windows, from the system's UTF-16.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
// shellapi.h needs the types windows.h declares.
#include <shellapi.h>

#include <cstdlib>

#include "platform/command_line.h"
#include "platform/windows_wide_text.h"

namespace velloran {

std::vector<std::string> commandLineArguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  // Should the system fail to split its own command line, the narrow
  // arguments are still better than none.
  if (wide == nullptr || count != argc) {
    if (wide != nullptr) LocalFree(wide);
    return std::vector<std::string>(argv, argv + argc);
  }
  std::vector<std::string> arguments;
  arguments.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) arguments.push_back(utf8FromWide(wide[i]));
  LocalFree(wide);
  return arguments;
}

std::string environmentVariable(const char* name) {
  const wchar_t* value = _wgetenv(wideFromUtf8(name).c_str());
  return value != nullptr ? utf8FromWide(value) : "";
}

std::string systemErrorText(uint32_t error) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  if (length == 0 || text == nullptr) return "Windows error " + std::to_string(error);
  std::wstring message(text, length);
  LocalFree(text);
  // The system's sentence ends with its own line break.
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                              message.back() == L' ' || message.back() == L'.'))
    message.pop_back();
  return utf8FromWide(message);
}

}  // namespace velloran
