/*
 * Checks that openFileStream opens files by paths built from UTF-8 names, with the stdio mode
 * string passed through, and that replaceFile moves a source file over a target. Each test works
 * inside its own ScratchFolder. contents and put read and write whole files in binary mode through
 * the standard streams, so these checks do not depend on the code under test.
 */
#include "platform/file_stream.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "core/file_path.h"
#include "tests/core/scratch_folder.h"

namespace velloran {
namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void put(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A name with non-ASCII bytes and a space, used to check that it survives the trip through
// pathFromUtf8 and utf8FromPath.
const std::string kName = "\xE6\x97\xA5\xE8\xA8\x98 caf\xC3\xA9.txt";

TEST(FileStream, OpensFilesByTheirUtf8Names) {
  testing::ScratchFolder folder;
  const fs::path path = folder.path() / pathFromUtf8(kName);
  std::FILE* file = openFileStream(path, "wb");
  ASSERT_NE(file, nullptr);
  // Binary: a line feed stays one byte on every system.
  ASSERT_EQ(std::fwrite("a\nb", 1, 3, file), 3u);
  ASSERT_EQ(std::fclose(file), 0);
  EXPECT_EQ(contents(path), "a\nb");
  // The folder holds exactly one entry, and its name read back equals kName, so the file was
  // created under the name it was given.
  ASSERT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
  EXPECT_EQ(utf8FromPath(fs::directory_iterator(folder.path())->path().filename()), kName);

  file = openFileStream(path, "rb");
  ASSERT_NE(file, nullptr);
  char bytes[4] = {};
  // A request for 4 bytes gets 3, so the file holds exactly what was written.
  EXPECT_EQ(std::fread(bytes, 1, sizeof bytes, file), 3u);
  std::fclose(file);

  // A missing file opened for reading, or a missing folder opened for writing, gives nullptr.
  EXPECT_EQ(openFileStream(folder.path() / "missing.txt", "rb"), nullptr);
  EXPECT_EQ(openFileStream(folder.path() / "no folder" / "x.txt", "wb"), nullptr);
}

TEST(FileStream, ReplaceFileMovesTheNewFileOverTheOld) {
  const struct {
    const char* name;
    bool targetExists;
    bool sourceExists;
    bool replaced;
  } cases[] = {
      {"new target", false, true, true},
      {"existing target", true, true, true},
      {"missing source", true, false, false},
  };
  // Each case gets a fresh folder. Afterwards the source is gone in every case: moved away when
  // the replace succeeds, never created when missing. A failed replace leaves the old target as it
  // was.
  for (const auto& c : cases) {
    testing::ScratchFolder folder;
    const fs::path from = folder.path() / "tmp123456";
    const fs::path to = folder.path() / pathFromUtf8(kName);
    if (c.sourceExists) put(from, "new");
    if (c.targetExists) put(to, "old");
    EXPECT_EQ(replaceFile(from, to), c.replaced) << c.name;
    EXPECT_EQ(contents(to), c.replaced ? "new" : "old") << c.name;
    EXPECT_FALSE(fs::exists(from)) << c.name;
  }
}

}  // namespace
}  // namespace velloran
