// The two lines a transfer draws on the bottom row: "Loading" for pages,
// the spinner for downloads.
#include <gtest/gtest.h>

#include "net/download.h"
#include "net/transfer_control.h"

namespace velloran {
namespace {

// loadingLine puts "Loading " first, replaces C0 controls, DEL and C1 controls with U+FFFD (EF BF
// BD), whether the C1 byte comes UTF-8 encoded or alone, and then cuts to the width in columns.
// For width 13: "Loading " takes 8 columns and each wide character takes 2, so 12 columns are used
// and a third would need 14.
TEST(LoadingLineTest, ShowsTheUrlSafely) {
  struct Case {
    const char* name;
    std::string url;
    int32_t width;
    std::string expected;
  };
  const Case cases[] = {
      {"plain", "gemini://host/", 80, "Loading gemini://host/"},
      {"escape sequence", "http://h/\x1b[2J", 80, "Loading http://h/\xEF\xBF\xBD[2J"},
      {"line feed and DEL", "a\nb\x7f", 80,
       "Loading a\xEF\xBF\xBD"
       "b\xEF\xBF\xBD"},
      {"C1 control in UTF-8",
       "x\xC2\x9B"
       "y",
       80, "Loading x\xEF\xBF\xBDy"},
      {"lone C1 byte", "x\x9By", 80, "Loading x\xEF\xBF\xBDy"},
      {"UTF-8 kept", "http://h/\xC3\xA9t\xC3\xA9", 80, "Loading http://h/\xC3\xA9t\xC3\xA9"},
      {"cut to the width", "http://example.org/", 12, "Loading http"},
      {"cut inside the prefix", "http://h/", 4, "Load"},
      {"cut counts characters, not bytes", "\xC3\xA9\xC3\xA9\xC3\xA9", 10,
       "Loading \xC3\xA9\xC3\xA9"},
      {"cut counts columns: a wide character takes two", "\u3042\u3044\u3046", 13,
       "Loading \u3042\u3044"},
  };
  for (const auto& c : cases) EXPECT_EQ(loadingLine(c.url, c.width), c.expected) << c.name;
}

TEST(ProgressLineTest, SpinnerPercentageAndCount) {
  struct Case {
    int32_t spinner;
    int64_t total;
    int64_t received;
    std::string shown;
  };
  // The spinner index picks from "-\|/" modulo 4 (4 gives "-", 6 gives "|"). The percentage shows
  // only for a positive total and is rounded down (1 of 3 gives 33%).
  const Case cases[] = {
      {0, 0, 0, "- 0"},
      {1, 0, 512, "\\ 512"},
      {2, 1000, 500, "| 50% 500"},
      {3, 3, 1, "/ 33% 1"},
      {4, 1000, 1000, "- 100% 1000"},
      {5, -1, 77, "\\ 77"},  // length unknown
      // Single precision: the last bytes of a large file already show 100%.
      {6, 650000000, 649999999, "| 100% 649999999"},
  };
  for (const auto& c : cases) {
    // Each line clears the row, draws black on white, then sets white on black.
    EXPECT_EQ(progressLine(c.spinner, c.total, c.received),
              "\x1b[2K\x1b[47m\x1b[30m" + c.shown + "\x1b[40m\x1b[37m")
        << c.shown;
  }
}

bool alwaysCancel() { return true; }

TEST(PageProgressTest, ListensForCancelOnlyWhileTheScreenIsOurs) {
  cancelRequested = alwaysCancel;
  pageLoadFeedback = false;
  // With no page feedback on, cancel requests are ignored.
  EXPECT_EQ(pageProgressCallback(nullptr, 0, 0, 0, 0), 0);
  pageLoadFeedback = true;
  // 1 is the value that makes libcurl abort a transfer from its progress callback.
  EXPECT_EQ(pageProgressCallback(nullptr, 0, 0, 0, 0), 1);
  pageLoadFeedback = false;
  // Both are process-wide, so the test puts them back for the tests that follow.
  cancelRequested = escapeKeyPressed;
}

}  // namespace
}  // namespace velloran
