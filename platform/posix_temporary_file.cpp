#include <stdlib.h>
#include <unistd.h>

#include "platform/temporary_file.h"

namespace velloran {

std::FILE* createTemporaryFile(std::string_view directory, std::string& path) {
  std::string name = std::string(directory) + "/tmpXXXXXX";
  // mkstemp opens with O_CREAT | O_EXCL: a symlink of that name makes it
  // fail and try another name; it never follows one.
  const int fd = mkstemp(name.data());
  if (fd < 0) return nullptr;
  std::FILE* file = fdopen(fd, "wb");
  if (file == nullptr) {
    close(fd);
    unlink(name.c_str());
    return nullptr;
  }
  path = std::move(name);
  return file;
}

}  // namespace velloran
