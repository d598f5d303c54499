/*
 * Holds helpers for UI tests: binary file reads and writes, conversion of '\n' to
 * kTextFileLineBreak, and CapturedOutput. CapturedOutput points the process's stdout descriptor at
 * a file named "output" in its folder_ for as long as the object lives. text() flushes and rereads
 * the whole file, so it returns everything written since construction each time it is called. The
 * destructor puts stdout back and, for a failed test, prints the capture with ESC shown as \e.
 */
#include "tests/ui/ui_fixture.h"

#include <unistd.h>

#include <fstream>
#include <iterator>

#include "platform/file_stream.h"

namespace velloran::testing {

void writeFile(const std::filesystem::path& path, std::string_view bytes) {
  // Parent folders are created so tests can write to nested paths.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string inTextFile(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\n')
      out += kTextFileLineBreak;
    else
      out += c;
  }
  return out;
}

namespace {

// A wide name on Windows: a narrow one would go through the code page.
std::FILE* openForWriting(const std::filesystem::path& path) {
#ifdef _WIN32
  return _wfopen(path.c_str(), L"wb");
#else
  return std::fopen(path.c_str(), "wb");
#endif
}

}  // namespace

CapturedOutput::CapturedOutput() : path_(folder_.path() / "output") {
  // Flushes first, so bytes already buffered reach the real stdout and not the capture file.
  std::fflush(stdout);
  // The duplicate keeps the original stdout so the destructor can restore it; dup2 then makes
  // descriptor 1 refer to the file.
  savedFd_ = dup(STDOUT_FILENO);
  file_ = openForWriting(path_);
  dup2(fileno(file_), STDOUT_FILENO);
}

CapturedOutput::~CapturedOutput() {
  // The capture is read before the restore, because text() flushes stdout, which must still refer
  // to the file.
  const std::string captured = text();
  dup2(savedFd_, STDOUT_FILENO);
  close(savedFd_);
  std::fclose(file_);
  // Failure messages were captured too: show them, escapes made readable.
  if (::testing::Test::HasFailure()) {
    std::string shown;
    for (char c : captured) shown += c == '\x1b' ? std::string("\\e") : std::string(1, c);
    std::fputs(shown.c_str(), stdout);
  }
}

std::string CapturedOutput::text() {
  std::fflush(stdout);
  return readFile(path_);
}

}  // namespace velloran::testing
