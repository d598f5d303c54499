// Dump mode through the real program: `velloran --dump ...` as a script
// would run it, checking standard output and the exit status.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/ui/dump_test_support.h"

namespace velloran {
namespace {

using testing::fixturePages;
using testing::goldenFor;
using testing::readFile;

// status is the program's exit code, or -1 when popen fails or the program did not exit normally.
struct ProgramRun {
  int status;
  std::string out;
};

// Wraps s in single quotes for the shell and turns each embedded quote into '\'' (close, escaped
// quote, reopen), so it's becomes 'it'\''s'.
std::string quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Runs the program with standard output on a pipe (never a terminal) and
// standard error discarded.
ProgramRun runProgram(const std::vector<std::string>& args) {
  std::string command = quoted(VELLORAN_BINARY);
  for (const auto& a : args) command += " " + quoted(a);
  // Standard error is dropped, so out holds only standard output and no usage text can appear in
  // it.
  command += " 2>/dev/null";
  ProgramRun run{-1, {}};
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
  // pclose returns a wait status; WIFEXITED keeps a signal death from passing as an exit code.
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST(DumpBinary, FixturesMatchTheirExpectedDumps) {
  for (const auto& page : fixturePages()) {
    SCOPED_TRACE(page.filename().string());
    // Width 40 matches the ".w40.expected" goldens.
    const ProgramRun run = runProgram({"--dump", "--width", "40", page.string()});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, readFile(goldenFor(page)));
  }
}

TEST(DumpBinary, MissingFileExitsWithOneAndShowsThePage) {
  const std::string path = "/nonexistent-velloran-dir/page.gmi";
  const ProgramRun run = runProgram({"--dump", path});
  EXPECT_EQ(run.status, 1);
  // The failure page goes to standard output with exit status 1.
  EXPECT_EQ(run.out, "Could not open file:\n" + path + "\n");
}

TEST(DumpBinary, UsageErrorsExitWithTwo) {
  const std::string page = (testing::fixturesDir() / "capsule.gmi").string();
  const std::vector<std::vector<std::string>> cases = {
      {"--dump"},
      {"--dump", "--width", "wide", page},
      {"--dump", "--colour", page},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(args.back());
    const ProgramRun run = runProgram(args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
  }
}

TEST(DumpBinary, DefaultWidthOnAPipeIs79) {
  const ProgramRun run = runProgram({"--dump", (testing::fixturesDir() / "capsule.gmi").string()});
  EXPECT_EQ(run.status, 0);
  // The line up to "old " is 71 columns, and adding "lighthouse" would make 81, which is past 79,
  // so the break falls there and the trailing space stays on the first line.
  EXPECT_NE(run.out.find("Welcome aboard. This capsule collects notes on coastal navigation, old \n"
                         "lighthouse logs"),
            std::string::npos);
}

}  // namespace
}  // namespace velloran
