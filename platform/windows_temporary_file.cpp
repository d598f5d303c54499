// rand_s is declared only on request.
#define _CRT_RAND_S
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <fcntl.h>
#include <io.h>
#include <stdlib.h>
#include <windows.h>

#include "platform/temporary_file.h"
#include "platform/windows_wide_text.h"

namespace velloran {

namespace {

// Lower case and digits: names on Windows ignore case, so mixed case
// would only make two names the same file.
constexpr char kNameCharacters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr int kAttempts = 100;

bool randomName(std::string& name) {
  name = "tmp";
  for (int i = 0; i < 6; ++i) {
    unsigned int random = 0;
    if (rand_s(&random) != 0) return false;
    name += kNameCharacters[random % (sizeof kNameCharacters - 1)];
  }
  return true;
}

}  // namespace

std::FILE* createTemporaryFile(std::string_view directory, std::string& path) {
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    std::string name;
    if (!randomName(name)) return nullptr;
    std::string candidate = std::string(directory) + "/" + name;
    // CREATE_NEW fails for any name already there, a link included, so
    // nothing planted in the directory is ever opened.
    const HANDLE handle =
        CreateFileW(wideFromUtf8(candidate).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
      return nullptr;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY);
    std::FILE* file = fd < 0 ? nullptr : _fdopen(fd, "wb");
    if (file == nullptr) {
      if (fd < 0)
        CloseHandle(handle);
      else
        _close(fd);
      DeleteFileW(wideFromUtf8(candidate).c_str());
      return nullptr;
    }
    path = std::move(candidate);
    return file;
  }
  return nullptr;
}

}  // namespace velloran
