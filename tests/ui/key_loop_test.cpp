/*
 * Checks how runGuarded keeps an exception that escapes an action and how appendKeptActionError
 * later writes it. The error goes on the bottom row in reverse video, between cursor save and
 * restore, and only once. The message is cut to the row width measured in columns, and every
 * control character becomes U+FFFD. The error is kept in global state, so the fixture drains it at
 * the start of each test.
 */
#include "ui/key_loop.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/errors.h"
#include "ui/render.h"
#include "ui/ui_state.h"

namespace velloran {
namespace {

class ActionError : public ::testing::Test {
 protected:
  void SetUp() override {
    screenArea = {0, 0, 79, 24};
    // Draining here stops an error kept by an earlier test from appearing in this one.
    shown();  // forget an error an earlier test kept
  }

  // What appendKeptActionError wrote.
  static std::string shown() {
    // Clearing before and after means the result holds exactly this call's bytes and leaves
    // nothing behind for later captures.
    outputBuffer.clear();
    appendKeptActionError();
    std::string bytes = outputBuffer;
    outputBuffer.clear();
    return bytes;
  }

  // The bytes of the bottom-row report around a row text.
  static std::string reportOf(const std::string& rowText) {
    outputBuffer.clear();
    // The row is screenArea.h + 1, which is 25 for a height of 24. The bytes are captured from
    // moveCursor itself rather than written out by hand.
    moveCursor(screenArea.h + 1);
    std::string toBottomRow = outputBuffer;
    outputBuffer.clear();
    // ESC 7 and ESC 8 save and restore the cursor around the row.
    return "\x1b\x37" + toBottomRow + "\x1b[2K\x1b[7m" + rowText + "\x1b[0m\x1b\x38";
  }
};

TEST_F(ActionError, AnEscapedExceptionIsKeptAndShownOnceOnTheBottomRow) {
  runGuarded([] { throw OutOfMemoryException(); });
  EXPECT_EQ(shown(), reportOf("Error: Out of memory."));
  EXPECT_EQ(shown(), "") << "shown until the next frame only";
}

TEST_F(ActionError, AnyStandardExceptionIsKept) {
  runGuarded([] { throw std::runtime_error("disk full"); });
  EXPECT_EQ(shown(), reportOf("Error: disk full"));
}

TEST_F(ActionError, NothingKeptShowsNothing) {
  runGuarded([] {});
  EXPECT_EQ(shown(), "");
}

struct RowCase {
  const char* name;
  std::string what;
  int screenWidth;  // screenArea.w: columns - 1
  std::string expectedRow;
};

// The row text may use screenArea.w columns. For example, "Error: " takes 7, so a width of 79
// leaves 72 for the message, and three wide characters (6 columns) fit into 14 where a fourth
// would reach 15.
TEST_F(ActionError, TheMessageFitsOneRowAndCannotDriveTheTerminal) {
  const std::string r = "\xEF\xBF\xBD";  // U+FFFD, as everywhere on the screen
  std::string accents;
  for (int i = 0; i < 100; ++i) accents += "\xC3\xA9";
  std::string accentsCut;
  for (int i = 0; i < 72; ++i) accentsCut += "\xC3\xA9";
  const std::vector<RowCase> cases = {
      {"empty message", "", 79, "Error: "},
      {"escape sequence", "a\x1b[2Jb", 79, "Error: a" + r + "[2Jb"},
      {"line breaks and tabs", "one\r\ntwo\tthree", 79, "Error: one" + r + r + "two" + r + "three"},
      {"C1 control", "x\xC2\x85y", 79, "Error: x" + r + "y"},
      {"lone C1 byte", "x\x9By", 79, "Error: x" + r + "y"},
      {"DEL", "x\x7fy", 79, "Error: x" + r + "y"},
      {"long message cut to the row", std::string(100, 'x'), 79, "Error: " + std::string(72, 'x')},
      {"exactly fits", std::string(72, 'x'), 79, "Error: " + std::string(72, 'x')},
      {"UTF-8 counted by characters", accents, 79, "Error: " + accentsCut},
      {"narrow terminal", "message", 5, "Error"},
      {"narrower than the label", "message", 3, "Err"},
      {"wide characters take two columns", "\u3042\u3044\u3046\u3048\u304A", 14,
       "Error: \u3042\u3044\u3046"},
      {"a wide character that would end past the row is left out", "ab\u3042", 10, "Error: ab"},
      {"a combining mark takes none", "cafe\u0301!", 12, "Error: cafe\u0301!"},
  };
  for (const RowCase& c : cases) {
    screenArea.w = c.screenWidth;
    keepActionError(c.what);
    EXPECT_EQ(shown(), reportOf(c.expectedRow)) << c.name;
  }
}

}  // namespace
}  // namespace velloran
