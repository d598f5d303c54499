#include "ui/list_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "core/file_path.h"
#include "platform/file_stream.h"
#include "tests/core/scratch_folder.h"

namespace velloran {
namespace {

namespace fs = std::filesystem;

// The text with each "|" as the system's line break on the disk.
std::string onDisk(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '|')
      out.append(kTextFileLineBreak);
    else
      out += c;
  }
  return out;
}

std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(ListFile, AppendWritesTheSystemsLineBreaks) {
  const struct {
    const char* name;
    std::optional<std::string> before;  // nothing: no file yet
    std::string text;
    std::string after;  // "|" for the system's line break
  } cases[] = {
      {"new file", std::nullopt, "one", "one|"},
      {"empty text", std::nullopt, "", "|"},
      {"empty file", "", "one", "one|"},
      {"after a record", onDisk("one|"), "two", "one|two|"},
      // An older file whose last line has no break gets one first.
      {"after an unterminated line", "\none", "two", "\none|two|"},
      {"after a CR", "one\r", "two", "one\r|two|"},
      {"after a LF", "one\n", "two", "one\ntwo|"},
      {"lines of a print", std::nullopt, "a\nb\n\nc", "a|b||c|"},
      {"a text that ends its line", std::nullopt, "a\n", "a|"},
      // A CR LF from a page is not given a second CR.
      {"CR LF in the text", std::nullopt, "a\r\nb\r\n", "a\r\nb\r\n"},
      {"line break first", std::nullopt, "\nhistory", "|history|"},
  };
  for (const auto& c : cases) {
    testing::ScratchFolder folder;
    const fs::path path = folder.path() / "tag.txt";
    if (c.before) std::ofstream(path, std::ios::binary) << *c.before;
    EXPECT_TRUE(appendToFile(utf8FromPath(path).c_str(), c.text)) << c.name;
    EXPECT_EQ(contents(path), onDisk(c.after)) << c.name;
  }
}

TEST(ListFile, AppendReachesUtf8NamesAndReportsFailures) {
  testing::ScratchFolder folder;
  const std::string base = utf8FromPath(folder.path());
  const std::string name = base + "/\xC3\xA9t\xC3\xA9.txt";
  EXPECT_TRUE(appendToFile(name.c_str(), "one"));
  EXPECT_TRUE(appendToFile(name.c_str(), "two"));
  EXPECT_EQ(contents(pathFromUtf8(name)), onDisk("one|two|"));

  fs::create_directory(folder.path() / "folder.txt");
  EXPECT_FALSE(appendToFile((base + "/folder.txt").c_str(), "one"));
  EXPECT_FALSE(appendToFile((base + "/missing/x.txt").c_str(), "one"));
}

}  // namespace
}  // namespace velloran
