/*
 * Drives the prompt through openPrompt and handlePromptInput while CapturedOutput records the
 * terminal bytes. The prompt is drawn on the top row with controls shown as U+FFFD and the tail
 * kept when the text is too wide. Typing stops at 80 bytes, and Backspace removes one UTF-8
 * character. Enter acts on the text by its first character: "/" searches, ":" runs a command, and
 * anything else is opened as a path or address. Escape abandons the text.
 */
#include "ui/prompt.h"

#include <gtest/gtest.h>

#include <string>

#include "core/errors.h"
#include "tests/ui/ui_fixture.h"

namespace velloran {
namespace {

using testing::CapturedOutput;
using testing::TempDirectory;
using testing::writeFile;

// ASCII Backspace, carriage return and Escape, as the terminal sends them.
constexpr int kBackspace = 8;
constexpr int kEnter = 13;
constexpr int kEscape = 27;

class PromptTest : public testing::UiTest {
 protected:
  // The text is put in place before openPrompt, so the first draw already shows it.
  static void open(std::string_view text) {
    promptText.clear();
    promptText.append(text);
    openPrompt();
  }
  static void type(std::string_view keys) {
    // The cast keeps bytes of 0x80 and above as 128 to 255 rather than negative values.
    for (char c : keys) handlePromptInput(static_cast<unsigned char>(c));
  }

  CapturedOutput output_;
};

TEST_F(PromptTest, OpensOnTheTopRowWithTheCursorShown) {
  open(":");
  EXPECT_TRUE(promptActive);
  // Cursor home, clear line, the text, then show the cursor.
  EXPECT_EQ(output_.text(), "\x1b[0;0H\x1b[2K:\x1b[?25h");
}

TEST_F(PromptTest, APrefilledTextIsShownWithoutItsControls) {
  open("gemini://h/\x1b]0;x\x07");
  EXPECT_EQ(output_.text(), "\x1b[0;0H\x1b[2Kgemini://h/\xEF\xBF\xBD]0;x\xEF\xBF\xBD\x1b[?25h");
  EXPECT_EQ(promptText.view(), "gemini://h/\x1b]0;x\x07");  // the text itself is kept
}

TEST_F(PromptTest, TypingStopsAt80Bytes) {
  open(":");
  type(std::string(81, 'a'));
  // Only 79 of the 81 letters fit after the ":", reaching the 80-byte limit, and each is echoed
  // raw.
  EXPECT_EQ(promptText.view(), ":" + std::string(79, 'a'));
  EXPECT_EQ(output_.text(), "\x1b[0;0H\x1b[2K:\x1b[?25h" + std::string(79, 'a'));
}

// The row holds the terminal's columns (screenArea.w + 1); a wider text
// shows its end, so that the cursor after it stays on the top row.
TEST_F(PromptTest, ATextWiderThanTheRowShowsItsEnd) {
  const struct {
    const char* name;
    std::string text;
    int rowWidth;
    std::string shown;
  } cases[] = {
      {"an address longer than the row", "gemini://h/" + std::string(89, 'p'), 79,
       std::string(80, 'p')},
      {"a text that fits is shown whole", "gemini://h/", 10, "gemini://h/"},
      {"wide characters count two columns", "/\u3042\u3044\u3046", 4, "\u3044\u3046"},
      {"a mark goes with the character it follows", "/e\u0301abc", 2, "abc"},
      {"typed past the row: drawn again from the end", "/" + std::string(81, 'x'), 79,
       std::string(80, 'x')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The row then holds rowWidth + 1 columns. For example, width 4 gives 5 columns, which fit
    // U+3044 U+3046 (4) but not U+3042 as well (6).
    screenArea.w = c.rowWidth;
    const size_t before = output_.text().size();
    open(c.text);
    EXPECT_EQ(output_.text().substr(before), "\x1b[0;0H\x1b[2K" + c.shown + "\x1b[?25h");
    EXPECT_EQ(promptText.view(), c.text);  // the whole text is kept
    // Closes the prompt so the next case opens a fresh one.
    handlePromptInput(kEscape);
  }
}

TEST_F(PromptTest, APrefilledTextOfTheLimitCanOnlyShrink) {
  // A prefill may exceed the 80-byte typing limit; after that, keys are refused but Backspace
  // still works.
  open(std::string(90, 'u'));
  type("x");
  EXPECT_EQ(promptText.length, 90u);
  handlePromptInput(kBackspace);
  EXPECT_EQ(promptText.length, 89u);
}

// Ctrl+U, Ctrl+A, Ctrl+W, Ctrl+K and the like edit nothing here: they
// must neither reach the text (and the server) nor the screen.
TEST_F(PromptTest, ControlKeysAddNothing) {
  const struct {
    const char* name;
    int key;
  } cases[] = {
      {"Ctrl+A", 0x01}, {"Ctrl+C", 0x03}, {"Tab", 0x09},    {"Ctrl+K", 0x0B},
      {"Ctrl+U", 0x15}, {"Ctrl+W", 0x17}, {"Ctrl+Z", 0x1A}, {"DEL", 0x7F},
  };
  for (const auto& c : cases) {
    open("/ab");
    const size_t before = output_.text().size();
    handlePromptInput(c.key);
    EXPECT_EQ(promptText.view(), "/ab") << c.name;
    EXPECT_EQ(output_.text().substr(before), "") << c.name;
    EXPECT_TRUE(promptActive) << c.name;
    handlePromptInput(kEscape);
  }
}

TEST_F(PromptTest, EachTypedKeyIsEchoedThroughTheTerminalFilter) {
  const std::string r = "\xEF\xBF\xBD";
  const std::string redraw = "\x1b[2K\x1b[0;0H/";
  const struct {
    const char* name;
    std::string keys;
    std::string echo;  // after the last key
  } cases[] = {
      {"letter", "a", "a"},
      // A byte of 0x80 or more redraws the line from the text, so that the
      // user's UTF-8 shows whole and a typed C1 control cannot act.
      {"UTF-8 letter", "\xC3\xA9", redraw + "\xC3\xA9"},
      {"C1 control", "\xC2\x9B", redraw + r},
  };
  for (const auto& c : cases) {
    open("/");
    // All but the last key are typed first, so the captured output is only the echo of the last
    // byte.
    type(c.keys.substr(0, c.keys.size() - 1));
    const size_t before = output_.text().size();
    type(c.keys.substr(c.keys.size() - 1));
    EXPECT_EQ(output_.text().substr(before), c.echo) << c.name;
    EXPECT_EQ(promptText.view(), "/" + c.keys) << c.name;
  }
}

TEST_F(PromptTest, BackspaceRemovesOneUtf8Character) {
  const struct {
    const char* text;
    const char* left;
  } cases[] = {
      {":ab", ":a"}, {":a\xC3\xA9", ":a"}, {":\xF0\x9F\x98\x80", ":"}, {"\x80\x80", ""}, {"", ""},
  };
  for (const auto& c : cases) {
    open(c.text);
    handlePromptInput(kBackspace);
    EXPECT_EQ(promptText.view(), c.left) << c.text;
    EXPECT_TRUE(promptActive);
  }
}

TEST_F(PromptTest, BackspaceRedrawsTheLine) {
  open(":ab");
  const size_t before = output_.text().size();
  handlePromptInput(kBackspace);
  EXPECT_EQ(output_.text().substr(before), "\x1b[2K\x1b[0;0H:a");
  open("");
  const size_t emptyBefore = output_.text().size();
  handlePromptInput(kBackspace);
  // Nothing to delete means nothing is written.
  EXPECT_EQ(output_.text().size(), emptyBefore);
}

TEST_F(PromptTest, EnterOnAnEmptyPromptOnlyCloses) {
  setText(U"page\n");
  open("");
  const size_t before = output_.text().size();
  handlePromptInput(kEnter);
  EXPECT_FALSE(promptActive);
  EXPECT_FALSE(redrawPending);  // drawn at once
  // Hide the cursor, clear the screen, draw the page, then reset attributes.
  EXPECT_EQ(output_.text().substr(before), "\x1b[?25l\x1b[2J\x1b[0;0Hpage\r\n\x1b[0m");
}

TEST_F(PromptTest, EscapeAbandonsTheText) {
  open("/abc");
  handlePromptInput(kEscape);
  EXPECT_FALSE(promptActive);
  EXPECT_EQ(promptText.length, 0u);
  EXPECT_EQ(searchText.length, 0u);
}

TEST_F(PromptTest, SlashSearchesAndASlashAloneClearsTheSearch) {
  setText(U"one two\n");
  open("/two");
  handlePromptInput(kEnter);
  EXPECT_EQ(searchText.view(), "two");
  // Offset 4 is where "two" starts in "one two".
  EXPECT_EQ(findMark.start, 4u);
  open("/");
  handlePromptInput(kEnter);
  EXPECT_EQ(searchText.length, 0u);
  EXPECT_EQ(findMark.start, findMark.end);
}

TEST_F(PromptTest, ColonRunsACommand) {
  open(":q");
  handlePromptInput(kEnter);
  EXPECT_TRUE(quitRequested);
}

TEST_F(PromptTest, APathOpensWhenSomethingIsThere) {
  TempDirectory directory;
  writeFile("notes.txt", "notes");
  std::filesystem::create_directory("folder.txt");

  open("notes.txt");
  handlePromptInput(kEnter);
  EXPECT_EQ(response.url, "notes.txt");
  EXPECT_EQ(response.body, "notes");
  // The window title escape shows that the opened page also set the title.
  EXPECT_NE(output_.text().find("\x1b]0;Browser"), std::string::npos);  // title set
}

// What cannot be opened says why on the bottom row, and the page stays.
TEST_F(PromptTest, WhatCannotBeOpenedSaysWhy) {
  TempDirectory directory;
  writeFile("report.pdf", "%PDF");
  writeFile("Makefile", "all:");
  writeFile("empty.gmi", "");
  std::filesystem::create_directory("folder.txt");
  const std::string reads = " (only .html, .txt, .md, .gmi, .gopher)";
  const struct {
    const char* text;
    std::string message;
  } cases[] = {
      {"nothing.txt", "No such file: nothing.txt"},
      {"report.pdf", "Cannot show .pdf files" + reads},
      {"Makefile", "Cannot show files without an extension" + reads},
      {"folder.txt", "Is a directory: folder.txt"},
      {"empty.gmi", "Empty file: empty.gmi"},
      {"ftp://host/file.txt",
       "Unknown scheme: ftp:// (known: gemini, https, http, gopher, gophers)"},
      {"file:///etc/passwd",
       "Unknown scheme: file:// (known: gemini, https, http, gopher, gophers)"},
  };
  for (const auto& c : cases) {
    open(c.text);
    const size_t before = output_.text().size();
    handlePromptInput(kEnter);
    // A failure pushes nothing, so the history stays at index 0 and the message goes to row 25.
    EXPECT_EQ(history.current, 0u) << c.text;
    EXPECT_FALSE(promptActive) << c.text;
    EXPECT_NE(output_.text().find("\x1b[25;0H\x1b[2K" + c.message, before), std::string::npos)
        << c.text << "\n"
        << output_.text().substr(before);
  }
}

TEST_F(PromptTest, AFailingActionStillClosesThePrompt) {
  // 121 bytes of search text exceed what searchText holds, so the search throws, yet the prompt is
  // still closed and emptied.
  open("/" + std::string(120, 'a'));  // longer than the search text holds
  EXPECT_THROW(handlePromptInput(kEnter), OutOfMemoryException);
  EXPECT_FALSE(promptActive);
  EXPECT_EQ(promptText.length, 0u);
}

}  // namespace
}  // namespace velloran
