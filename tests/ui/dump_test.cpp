/*
 * Tests dump mode in process by calling runDump with a built argv while gtest captures standard
 * output and standard error, and tests formatDump directly on the global document. The code under
 * test works on shared globals (document, response, viewport, relayoutPending, wrapPlainText), so
 * resetState runs before and after each DumpMode test and between golden fixtures. The cases cover
 * usage errors (exit 2), loads laid out at a width (exit 0), failed loads that show a "Could not
 * open file" page (exit 1), replacement of control and invalid code points, and golden files that
 * DumpGolden can rewrite.
 */
#include "ui/dump.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "document/flat_document.h"
#include "net/network_start.h"
#include "net/response.h"
#include "tests/core/scratch_folder.h"
#include "tests/ui/dump_test_support.h"
#include "ui/ui_state.h"

namespace velloran {
namespace {

namespace fs = std::filesystem;
using testing::fixturePages;
using testing::goldenFor;
using testing::readFile;

// status is runDump's return value; out and err are the captured streams.
struct DumpRun {
  int status;
  std::string out;
  std::string err;
};

// Prepends "velloran" and "--dump" as a real argv would carry them; argv points into the strings
// of full, so full must live until runDump returns, and argv ends with nullptr like a real argv.
DumpRun dumpInProcess(std::vector<std::string> args) {
  std::vector<std::string> full = {"velloran", "--dump"};
  full.insert(full.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& s : full) argv.push_back(s.data());
  argv.push_back(nullptr);
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  DumpRun run;
  run.status = runDump(static_cast<int>(full.size()), argv.data());
  run.out = ::testing::internal::GetCapturedStdout();
  run.err = ::testing::internal::GetCapturedStderr();
  return run;
}

// Clears every global a dump touches so one case's page, pending layout or viewport cannot leak
// into the next.
void resetState() {
  clearResponse();
  document.reset();
  relayoutPending = false;
  viewport = {0, 0, 0, 0};
  wrapPlainText = false;
}

// Fills the text directly, with no parsing or layout, so the cases exercise only formatDump's
// encoding and final break.
std::string fixedText(std::u32string_view text) {
  document.reset();
  for (char32_t c : text) document.text.push(c);
  return formatDump(document);
}

TEST(FormatDump, TextAsUtf8WithControlsReplaced) {
  struct Case {
    const char* name;
    std::u32string text;
    std::string out;
  };
  // U+FFFD (EF BF BD) replaces C0 controls including tab and CR, DEL, C1 controls and surrogates;
  // values above U+10FFFF are dropped outright; a final break is added only when the text lacks
  // one.
  const std::vector<Case> cases = {
      {"empty text prints nothing", U"", ""},
      {"missing final break is added", U"ab", "ab\n"},
      {"final break is not doubled", U"ab\n", "ab\n"},
      {"a lone break", U"\n", "\n"},
      {"C0 controls, DEL and C1 controls",
       {U'a', 0x01, 0x1B, 0x7F, 0x80, 0x9F, U'b'},
       "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
       "b\n"},
      {"tab and CR are controls too", {U'\t', U'\r'}, "\xEF\xBF\xBD\xEF\xBF\xBD\n"},
      {"no-break space and beyond are kept",
       {0xA0, 0x20AC, 0x1F600},
       "\xC2\xA0\xE2\x82\xAC\xF0\x9F\x98\x80\n"},
      {"surrogates have no UTF-8 form", {0xD800, 0xDFFF}, "\xEF\xBF\xBD\xEF\xBF\xBD\n"},
      {"highest code point kept", {0x10FFFF}, "\xF4\x8F\xBF\xBF\n"},
      {"beyond U+10FFFF dropped; the text still needs its break",
       {U'a', 0x110000, 0x1FFFFF},
       "a\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(fixedText(c.text), c.out);
  }
  // Leaves the global document empty for later tests.
  document.reset();
}

TEST(FormatDump, LinksFollowAfterAnEmptyLine) {
  document.reset();
  for (char32_t c : std::u32string_view(U"Home\nNext")) document.text.push(c);
  // Links are listed after one empty line, numbered from 1, and printed exactly as stored, even
  // with a tab inside.
  document.addLink(0, 5, "gemini://h/", {});
  document.addLink(5, 9, "gopher://h:70\t+/1/s", {});  // exactly as stored
  EXPECT_EQ(formatDump(document), "Home\nNext\n\n[1] gemini://h/\n[2] gopher://h:70\t+/1/s\n");

  document.reset();
  // With no text there is no text line, only the empty separator line and then the links.
  document.addLink(0, 0, "u", {});
  EXPECT_EQ(formatDump(document), "\n[1] u\n");
  document.reset();
}

// Pages are written under relative names and loaded by those same names.
class DumpMode : public ::testing::Test {
 protected:
  void SetUp() override { resetState(); }
  void TearDown() override { resetState(); }
  static void write(const std::string& name, const std::string& content) {
    // Binary mode writes content byte for byte, with no newline translation.
    std::ofstream(name, std::ios::binary) << content;
  }

  testing::WorkingScratchFolder folder_;
};

TEST_F(DumpMode, UsageErrorsExitWithTwoAndPrintNothing) {
  write("a.txt", "x");
  // Each case is malformed: no target, a missing width value, a width of zero, negative, with
  // trailing junk, empty, or beyond int range, an unknown option, two targets, or an empty target.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"--width", "40"},
      {"a.txt", "--width"},
      {"--width", "0", "a.txt"},
      {"--width", "-3", "a.txt"},
      {"--width", "4x", "a.txt"},
      {"--width", "", "a.txt"},
      {"--width", "99999999999", "a.txt"},
      {"--wide", "a.txt"},
      {"-w", "40", "a.txt"},
      {"a.txt", "b.txt"},
      {""},
  };
  for (const auto& args : cases) {
    std::string joined;
    for (const auto& a : args) joined += "[" + a + "]";
    SCOPED_TRACE(joined);
    const DumpRun run = dumpInProcess(args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    // The usage line goes to standard error, and standard output stays empty.
    EXPECT_NE(run.err.find("usage: velloran --dump [--width N] TARGET"), std::string::npos);
  }
}

TEST_F(DumpMode, LoadsALocalFileAtTheGivenWidth) {
  write("page.gmi", "# T\naaaa bbbb\n=> /x Next");
  // The width option works before or after the target.
  for (const auto& args : std::vector<std::vector<std::string>>{{"--width", "4", "page.gmi"},
                                                                {"page.gmi", "--width", "4"}}) {
    const DumpRun run = dumpInProcess(args);
    EXPECT_EQ(run.status, 0);
    // At width 4, "aaaa bbbb" splits into two lines, the link line shows its label "Next", and its
    // address follows as [1] /x.
    EXPECT_EQ(run.out, "# T\naaaa\nbbbb\nNext\n\n[1] /x\n");
    EXPECT_EQ(run.err, "");
  }
}

// libcurl's and OpenSSL's start-up (the configuration file, the trust
// store) would cost a local page more than its whole layout.
TEST_F(DumpMode, ALocalFileNeverStartsTheNetwork) {
  // Stops the network first so that networkStarted reflects only this run.
  stopNetwork();
  write("page.gmi", "# T\n=> gemini://example.org/ A capsule\n");
  const DumpRun run = dumpInProcess({"page.gmi"});
  EXPECT_EQ(run.status, 0);
  EXPECT_FALSE(networkStarted());
}

TEST_F(DumpMode, DefaultWidthIs79WhenNotATerminal) {
  const std::string word(10, 'w');
  std::string line;
  // Eight 10-column words with 7 spaces make 87 columns.
  for (int i = 0; i < 8; ++i) line += (i ? " " : "") + word;  // 87 columns
  write("wide.gmi", line);
  const DumpRun run = dumpInProcess({"wide.gmi"});
  EXPECT_EQ(run.status, 0);
  std::string firstLine;
  // Seven words plus their spaces make 77 columns; the eighth would reach 87, past 79, so it moves
  // to the next line.
  for (int i = 0; i < 7; ++i) firstLine += word + " ";  // 77 columns
  EXPECT_EQ(run.out, firstLine + "\n" + word + "\n");
}

TEST_F(DumpMode, LinesFitTheWidthInColumns) {
  // Twelve ideographs are 24 columns: lines of five at width 10, after the
  // break a word wider than the line gets; the address is cut into lines
  // of ten.
  write("cjk.gmi",
        "\u65E5\u672C\u8A9E\u306E\u6587\u7AE0\u3092\u8868\u793A\u3059\u308B\u3002\n"
        "gemini://example.org/long/address\n");
  const DumpRun run = dumpInProcess({"--width", "10", "cjk.gmi"});
  EXPECT_EQ(run.status, 0);
  // Each ideograph takes 2 columns, so five of them fill the 10 columns.
  EXPECT_EQ(run.out,
            "\n\u65E5\u672C\u8A9E\u306E\u6587\n\u7AE0\u3092\u8868\u793A\u3059\n\u308B\u3002\n"
            "\ngemini://e\nxample.org\n/long/addr\ness\n");
}

TEST_F(DumpMode, FailedLoadShowsTheCouldNotOpenPageAndExitsWithOne) {
  write("data.json", "{}");
  write("empty.md", "");
  fs::create_directory("folder.md");
  const std::string longPath = std::string(5000, 'p') + ".txt";
  // Covers a missing file, an unsupported extension, an empty file, a directory, a "./" path and a
  // 5000-character name; each must print the path exactly as given.
  for (const std::string path :
       {"missing.gmi", "data.json", "empty.md", "folder.md", "./missing.txt", longPath.c_str()}) {
    // Only the first 40 characters go into the trace, so the long name stays readable.
    SCOPED_TRACE(path.substr(0, 40));
    const DumpRun run = dumpInProcess({path});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "Could not open file:\n" + path + "\n");
  }
}

TEST_F(DumpMode, LayoutErrorStillCountsAsLoaded) {
  std::string headings;
  // i runs from 0 through 1000, which gives 1001 headings, one more than the limit.
  for (int i = 0; i <= 1000; ++i) headings += "# h\n";
  write("many.md", headings);
  const DumpRun run = dumpInProcess({"--width", "40", "many.md"});
  EXPECT_EQ(run.status, 0);
  // The parse-error page is the dump, and the exit status stays 0.
  EXPECT_EQ(run.out, "Error parsing Markdown content:\nHeading limit reached (1000)\n");
}

TEST_F(DumpMode, C1ControlsFromThePageAreNotPassedThrough) {
  // A lone 0x9B byte decodes to U+009B, which some terminals take as CSI.
  write("csi.txt",
        "a\x9b"
        "2Jb \xC2\x9B"
        "c");
  const DumpRun run = dumpInProcess({"csi.txt"});
  EXPECT_EQ(run.status, 0);
  // Both the raw byte and its two-byte UTF-8 form become U+FFFD; the literals are split so that a
  // \x escape cannot swallow the hex digits that follow it.
  EXPECT_EQ(run.out,
            "a\xEF\xBF\xBD"
            "2Jb \xEF\xBF\xBD"
            "c\n");
}

// Set VELLORAN_REBASELINE=1 (tests/rebaseline.sh does) to rewrite the goldens
// from the current output; review the diff before committing it.
TEST(DumpGolden, FixturesMatchTheirExpectedDumps) {
  // Only the exact value "1" rewrites the goldens.
  const bool rebaseline = std::getenv("VELLORAN_REBASELINE") != nullptr &&
                          std::string(std::getenv("VELLORAN_REBASELINE")) == "1";
  const auto pages = fixturePages();
  // Fails when the fixture directory is empty or misplaced, instead of passing with nothing
  // checked.
  ASSERT_GE(pages.size(), 4u);
  for (const auto& page : pages) {
    SCOPED_TRACE(page.filename().string());
    // This test has no fixture, so it resets state by hand between pages.
    resetState();
    const DumpRun run = dumpInProcess({"--width", "40", page.string()});
    EXPECT_EQ(run.status, 0);
    const fs::path golden = goldenFor(page);
    if (rebaseline) {
      // In rebaseline mode the golden is overwritten and the comparison is skipped.
      std::ofstream(golden, std::ios::binary) << run.out;
      continue;
    }
    ASSERT_TRUE(fs::exists(golden)) << "no golden; run tests/rebaseline.sh and review it";
    EXPECT_EQ(run.out, readFile(golden));
  }
  resetState();
}

}  // namespace
}  // namespace velloran
