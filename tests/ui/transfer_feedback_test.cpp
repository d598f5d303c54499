// What a transfer shows on the bottom row while the key loop owns the
// terminal: "Loading" and the URL for pages, the spinner for downloads,
// and Esc to stop either.
#include "ui/transfer_feedback.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "net/transfer_control.h"
#include "tests/ui/ui_fixture.h"
#include "ui/render.h"
#include "ui/ui_state.h"

namespace velloran {
namespace {

using testing::CapturedOutput;

// The line is "Loading " plus the URL, cut to width columns with the prefix counted. With width
// 12, the prefix takes 8 and "http" fills the other 4. ESC, LF, DEL and C1 controls, whether UTF-8
// encoded or a lone byte, each become U+FFFD, while valid UTF-8 is kept.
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

// The spinner character repeats every four values: 0 and 4 show the same one. A percentage appears
// only for a positive total; totals of 0 or -1 show just the byte count. 1 of 3 shows 33%.
TEST(ProgressLineTest, SpinnerPercentageAndCount) {
  struct Case {
    int32_t spinner;
    int64_t total;
    int64_t received;
    std::string shown;
  };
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
    // The line clears the row and is wrapped in the highlight; it contains no cursor move.
    EXPECT_EQ(progressLine(c.spinner, c.total, c.received),
              "\x1b[2K\x1b[47m\x1b[30m" + c.shown + "\x1b[39m\x1b[49m")
        << c.shown;
  }
}

// cancelRequested is asked by the callbacks. These two give fixed answers without reading keys.
bool neverCancel() { return false; }
bool alwaysCancel() { return true; }

// The feedback as the key loop installs it, over an 80x25 console.
class TransferFeedbackTest : public testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The hook is set before installing, so nothing during the test reads the keyboard. TearDown
    // removes the feedback and puts escapeKeyPressed back.
    cancelRequested = neverCancel;
    installTransferFeedback();
  }
  void TearDown() override {
    removeTransferFeedback();
    cancelRequested = escapeKeyPressed;
  }

  // Builds the expected cursor move with moveCursor itself, to screenArea.h. outputBuffer is
  // cleared before and after, so the helper leaves no trace.
  static std::string onStatusRow(const std::string& text) {
    outputBuffer.clear();
    moveCursor(screenArea.h);
    std::string bytes = outputBuffer + text;
    outputBuffer.clear();
    return bytes;
  }
};

TEST_F(TransferFeedbackTest, APageLoadShowsLoadingAndTheUrl) {
  CapturedOutput output;
  notifyTransferStarted(TransferKind::Page, "gemini://h/\x1b]0;x");
  // A page load first moves the cursor to the status row, then writes the highlighted loading
  // line, with its control replaced, straight to stdout.
  EXPECT_EQ(
      output.text(),
      onStatusRow("\x1b[2K\x1b[47m\x1b[30mLoading gemini://h/\xEF\xBF\xBD]0;x\x1b[39m\x1b[49m"));
  EXPECT_TRUE(outputBuffer.empty());
}

TEST_F(TransferFeedbackTest, ADownloadShowsNothingBeforeItsFirstBytes) {
  CapturedOutput output;
  notifyTransferStarted(TransferKind::Download, "http://h/a.bin");
  // A download stays silent until the progress callback reports bytes.
  EXPECT_EQ(output.text(), "");
}

TEST_F(TransferFeedbackTest, EscStopsATransferOnlyWhileInstalled) {
  // While installed, both callbacks return 1 when cancelRequested says yes. After removal they
  // return 0 whatever the hook answers.
  cancelRequested = alwaysCancel;
  startTime = static_cast<int64_t>(std::time(nullptr));
  CapturedOutput output;
  EXPECT_EQ(pageProgressCallback(nullptr, 0, 0, 0, 0), 1);
  EXPECT_EQ(progressCallback(nullptr, 0, 0, 0, 0), 1);
  removeTransferFeedback();
  EXPECT_EQ(pageProgressCallback(nullptr, 0, 0, 0, 0), 0) << "dump mode reads no keys";
  EXPECT_EQ(progressCallback(nullptr, 0, 0, 0, 0), 0);
}

TEST_F(TransferFeedbackTest, TheSpinnerTurnsAtMostOncePerSecond) {
  // A start a thousand seconds back makes the first call a new second, so it draws; the second
  // call falls in the same second and draws nothing.
  startTime = static_cast<int64_t>(std::time(nullptr)) - 1'000;
  CapturedOutput output;
  EXPECT_EQ(progressCallback(nullptr, 1000, 250, 0, 0), 0);
  EXPECT_EQ(progressCallback(nullptr, 1000, 500, 0, 0), 0);  // same second: not drawn
  const std::string drawn = output.text();
  EXPECT_NE(drawn.find(" 25% 250\x1b[39m\x1b[49m"), std::string::npos) << drawn;
  EXPECT_EQ(drawn.find("500"), std::string::npos) << drawn;
  // rfind at position 0 checks that the output begins with the status-row cursor move.
  EXPECT_EQ(drawn.rfind(onStatusRow(""), 0), 0u) << "on the status row";
  EXPECT_TRUE(outputBuffer.empty());
  // A page load reports bytes too, but draws no spinner.
  startTime -= 10;
  const size_t before = output.text().size();
  EXPECT_EQ(pageProgressCallback(nullptr, 1000, 750, 0, 0), 0);
  EXPECT_EQ(output.text().size(), before);
}

}  // namespace
}  // namespace velloran
