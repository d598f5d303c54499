#include "core/file_path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <type_traits>
#include <vector>

#include "tests/core/scratch_folder.h"

namespace velloran {
namespace {

namespace fs = std::filesystem;

constexpr bool kUtf16Names = std::is_same_v<fs::path::value_type, wchar_t>;

const struct {
  const char* name;
  std::string utf8;
  std::wstring utf16;  // the name Windows gets
} kNames[] = {
    {"ascii", "notes.txt", L"notes.txt"},
    {"latin", "caf\xC3\xA9 cr\xC3\xA8me.gmi", L"caf\u00E9 cr\u00E8me.gmi"},
    {"cyrillic", "\xD0\xBA\xD0\xBD\xD0\xB8\xD0\xB3\xD0\xB0.md",
     L"\u043A\u043D\u0438\u0433\u0430.md"},
    {"cjk", "\xE6\x97\xA5\xE8\xA8\x98.txt", L"\u65E5\u8A18.txt"},
    {"astral", "\xF0\x9F\x98\x80 smile.txt", L"\U0001F600 smile.txt"},
    {"combining mark", "e\xCC\x81.txt", L"e\u0301.txt"},
    {"folders", "Downloads/\xC3\xBC/a b.pdf", L"Downloads/\u00FC/a b.pdf"},
};

TEST(FilePath, Utf8NamesComeBackUnchanged) {
  for (const auto& c : kNames) {
    const fs::path path = pathFromUtf8(c.utf8);
    EXPECT_EQ(utf8FromPath(path), c.utf8) << c.name;
    // The system gets the same name: the very bytes on POSIX, their
    // UTF-16 on Windows, never a code page's reading of them.
    if (kUtf16Names)
      EXPECT_EQ(path.wstring(), c.utf16) << c.name;
    else
      EXPECT_EQ(path.string(), c.utf8) << c.name;
  }
}

// What the disk holds under the name is what the program reads back.
TEST(FilePath, FilesKeepTheirUtf8Names) {
  testing::ScratchFolder folder;
  const std::string base = utf8FromPath(folder.path());
  std::vector<std::string> made;
  for (const auto& c : kNames) {
    if (std::string(c.name) == "folders") continue;
    std::ofstream(pathFromUtf8(base + "/" + c.utf8)) << c.name;
    made.push_back(c.utf8);
  }
  std::vector<std::string> listed;
  for (const auto& entry : fs::directory_iterator(folder.path()))
    listed.push_back(utf8FromPath(entry.path().filename()));
  std::sort(made.begin(), made.end());
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, made);
}

TEST(FilePath, SystemDifferencesAreSettled) {
  const struct {
    const char* name;
    std::string utf8;
    std::string onPosix;
    std::string onWindows;
  } cases[] = {
      // Only "/" separates on POSIX; both do on Windows, and the text shown
      // uses "/" there too.
      {"backslash", "a\\b.txt", "a\\b.txt", "a/b.txt"},
      // Not UTF-8: kept on POSIX, where names are bytes; on Windows each
      // stray byte is the character it shows as (Latin-1).
      {"stray bytes", "caf\xE9.txt", "caf\xE9.txt", "caf\xC3\xA9.txt"},
      {"cut sequence", "x\xE6\x97.txt", "x\xE6\x97.txt", "x\xC3\xA6\xC2\x97.txt"},
      {"empty", "", "", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(utf8FromPath(pathFromUtf8(c.utf8)), kUtf16Names ? c.onWindows : c.onPosix) << c.name;
}

TEST(FilePath, PartsOfAPathStayUtf8) {
  const fs::path path = pathFromUtf8("d\xC3\xA9j\xC3\xA0/vu/\xE2\x82\xAC.gmi");
  EXPECT_EQ(utf8FromPath(path.filename()), "\xE2\x82\xAC.gmi");
  EXPECT_EQ(utf8FromPath(path.parent_path()), "d\xC3\xA9j\xC3\xA0/vu");
  EXPECT_EQ(utf8FromPath((path.parent_path() / ".." / "x.txt").lexically_normal()),
            "d\xC3\xA9j\xC3\xA0/x.txt");
}

}  // namespace
}  // namespace velloran
