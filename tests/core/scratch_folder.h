#pragma once

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace velloran::testing {

// A fresh, empty folder under the system's temporary one, removed with
// everything in it at the end. Portable: the Windows unit tests use it too,
// and the working directory stays where it is.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() /
            ("velloran-" + std::to_string(random()) + "-" + std::to_string(random()));
    std::filesystem::create_directory(path_);
  }
  ~ScratchFolder() {
    std::error_code error;
    std::filesystem::remove_all(path_, error);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// A scratch folder that is the working directory while it lives, for tests
// of code that reads and writes files by relative names. The working
// directory goes back to where it was before the folder is removed.
class WorkingScratchFolder {
 public:
  WorkingScratchFolder() : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder_.path());
  }
  ~WorkingScratchFolder() {
    std::error_code error;
    std::filesystem::current_path(previous_, error);
  }
  WorkingScratchFolder(const WorkingScratchFolder&) = delete;
  WorkingScratchFolder& operator=(const WorkingScratchFolder&) = delete;
  const std::filesystem::path& path() const { return folder_.path(); }

 private:
  std::filesystem::path previous_;
  ScratchFolder folder_;  // made after previous_ is read
};

}  // namespace velloran::testing
