#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "document/flat_document.h"
#include "net/response.h"
#include "tests/core/scratch_folder.h"
#include "ui/history.h"
#include "ui/ui_state.h"

namespace velloran::testing {

// The UI state lives in globals shared by every test of the process; each
// test starts from the state of a fresh program with an 80x25 console.
class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    document.reset();
    clearResponse();
    history = History{};
    viewport = {0, 0, 79, 24};
    screenArea = {0, 0, 79, 24};
    selectedLink = -1;
    findMark = {};
    searchText.clear();
    promptText.clear();
    relayoutPending = redrawPending = titlePending = quitRequested = promptActive = false;
    wrapPlainText = false;
    outputBuffer.clear();
  }

  // Replaces the document text; "\n" ends a line as in a laid-out page.
  static void setText(std::u32string_view text) {
    document.text.clear();
    for (char32_t c : text) document.text.push(c);
  }
  static void addLink(uint64_t start, uint64_t end, std::string_view url) {
    document.addLink(start, end, url, {});
  }
  static std::u32string lines(int count, std::u32string_view prefix = U"line ") {
    std::u32string out;
    for (int i = 0; i < count; ++i) {
      out += prefix;
      for (char c : std::to_string(i)) out += static_cast<char32_t>(c);
      out += U'\n';
    }
    return out;
  }
  // Text index of the first code point of `line` in the document.
  static uint64_t lineStart(int line) {
    uint64_t i = 0;
    for (int seen = 0; seen < line && i < document.text.count; ++i)
      if (document.text.items[i] == U'\n') ++seen;
    return i;
  }
  // What the layout dispatch records of the Response, without laying out:
  // enough for the history, which remembers the address on screen.
  static void layOutAddressOnly() {
    document.reset();
    document.url = document.strings.store(response.url);
    document.title = document.strings.store(response.url);
    relayoutPending = false;
  }
};

// Runs each test in a fresh empty directory, for the files the commands write.
using TempDirectory = WorkingScratchFolder;

void writeFile(const std::filesystem::path& path, std::string_view bytes);
std::string readFile(const std::filesystem::path& path);

// `text` as the program writes it into a list file: each "\n" the line
// break of the system's own text files.
std::string inTextFile(std::string_view text);

// Sends what the code under test writes to standard output into a file for
// the length of a scope, so it can be checked and does not reach the
// terminal running the tests. The file is read through a handle of its own,
// which leaves the place standard output writes at as it is.
class CapturedOutput {
 public:
  CapturedOutput();
  ~CapturedOutput();
  // Everything written so far.
  std::string text();

 private:
  ScratchFolder folder_;
  std::filesystem::path path_;
  int savedFd_;
  std::FILE* file_;
};

}  // namespace velloran::testing
