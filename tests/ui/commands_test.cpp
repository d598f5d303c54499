/*
 * Tests runCommand, printText and screenText through the UI fixture's shared globals: response,
 * document, history, viewport and the pending and selection flags. Commands write record files and
 * out.txt, which the tests read back by bare name, while each test owns a TempDirectory. Command
 * outcomes are checked either in those files or, after render, on the bottom row of the captured
 * terminal output.
 */
#include "ui/commands.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/ui/ui_fixture.h"
#include "ui/history.h"
#include "ui/render.h"

namespace velloran {
namespace {

using testing::CapturedOutput;
using testing::inTextFile;
using testing::readFile;
using testing::TempDirectory;
using testing::writeFile;

class CommandsTest : public testing::UiTest {
 protected:
  // A page at `url` titled `title`, with the text and links given.
  static void page(std::string_view url, std::string_view title) {
    // The response gets a fixed body, which the "content" and "response" prints read back, while
    // the document only gets the URL and title; its text stays empty until a test calls setText.
    clearResponse();
    response.url = response.strings.store(url);
    response.contentType = response.data.store("text/gemini");
    response.appendBody("# Head\n=> gemini://h/x X\n");
    document.reset();
    document.url = document.strings.store(url);
    document.title = document.strings.store(title);
  }

  TempDirectory directory_;
};

// The value starts at byte column 40 of the record, with at least one space: "news" is 4 bytes
// plus 36 spaces, a 39-byte key gets one space, and 40 or 45 bytes also get one; "été" counts 5
// bytes, so 35 spaces.
TEST_F(CommandsTest, ListRecordsPadTheValueToColumn40) {
  const struct {
    std::string command;
    const char* file;
    std::string written;
  } cases[] = {
      {"tag news gemini://h/", "tag.txt", "news" + std::string(36, ' ') + "gemini://h/\n"},
      {"tag solo", "tag.txt", "solo\n"},
      {"tag a b  c ", "tag.txt", "a" + std::string(39, ' ') + "b  c \n"},
      {"bookmark https://host/", "bookmark.txt", "https://host/\n"},
      {"bookmark https://host/ The Host", "bookmark.txt",
       "https://host/" + std::string(27, ' ') + "The Host\n"},
      {"bookmark " + std::string(40, 'k') + " v", "bookmark.txt", std::string(40, 'k') + " v\n"},
      {"bookmark " + std::string(45, 'k') + " v", "bookmark.txt", std::string(45, 'k') + " v\n"},
      {"bookmark " + std::string(39, 'k') + " v", "bookmark.txt", std::string(39, 'k') + " v\n"},
      {"tag \xC3\xA9t\xC3\xA9 x", "tag.txt", "\xC3\xA9t\xC3\xA9" + std::string(35, ' ') + "x\n"},
      // The padding counts the bytes of the key as written: U+FFFD for ESC.
      {"tag \x1b[31m red", "tag.txt", "\xEF\xBF\xBD[31m" + std::string(33, ' ') + "red\n"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(c.file);
    // Only the first space splits key from value: "tag a b  c " keeps "b  c " whole, trailing
    // space included, and a key alone is written with no padding.
    runCommand(c.command);
    EXPECT_EQ(readFile(c.file), inTextFile(c.written)) << c.command;
  }
}

TEST_F(CommandsTest, RecordsAreAppended) {
  runCommand("tag one 1");
  runCommand("tag two");
  EXPECT_EQ(readFile("tag.txt"), inTextFile("one" + std::string(37, ' ') + "1\ntwo\n"));
}

// Files written before records ended with their line break: the first
// new record must not run on into the last old one.
TEST_F(CommandsTest, RecordsAfterAnOlderFileStayApart) {
  const struct {
    const char* before;
    const char* added;  // what follows the old text
  } cases[] = {
      {"", "two\n"},
      {"\none", "\ntwo\n"},
      {"one\n", "two\n"},
  };
  for (const auto& c : cases) {
    writeFile("tag.txt", c.before);
    // Writing then removing leaves the empty case with no file at all.
    if (std::string_view(c.before).empty()) std::filesystem::remove("tag.txt");
    runCommand("tag two");
    // The old bytes stay as they were; only an old text without a final line break ("\none") gets
    // one before the new record.
    EXPECT_EQ(readFile("tag.txt"), c.before + inTextFile(c.added)) << c.before;
  }
}

TEST_F(CommandsTest, NearMissesDoNothing) {
  for (const char* command :
       {"tags", "tagx y", "bookmarks", "bookmarkx", "print", "print text ", "print nothing", "Q",
        "q ", "wrap ", "History", "", "dl", "chcp", "chcp 65001", "chcp x"}) {
    // Case, trailing spaces and extra letters all count, so none of these runs a command.
    runCommand(command);
    EXPECT_FALSE(quitRequested) << command;
    EXPECT_FALSE(wrapPlainText) << command;
  }
  // No file was written and no page was opened by any of them.
  EXPECT_TRUE(std::filesystem::is_empty(directory_.path()));
  EXPECT_EQ(history.current, 0u);
}

TEST_F(CommandsTest, ListFilesOpenOnlyOnceTheyExist) {
  for (const char* name : {"tag", "bookmark"}) {
    // With no list file the command opens nothing.
    runCommand(name);
    EXPECT_EQ(history.current, 0u);
    EXPECT_FALSE(titlePending);
  }
  runCommand("tag news gemini://h/");
  runCommand("tag");
  // Once a record exists, the list file itself is loaded as the response.
  EXPECT_EQ(response.url, "tag.txt");
  EXPECT_EQ(response.body, inTextFile("news" + std::string(36, ' ') + "gemini://h/\n"));
  EXPECT_TRUE(titlePending);
  runCommand("bookmark https://b/");
  runCommand("bookmark");
  EXPECT_EQ(response.url, "bookmark.txt");
}

TEST_F(CommandsTest, QuitWrapAndHistory) {
  runCommand("wrap");
  EXPECT_TRUE(wrapPlainText);
  // Wrapping only asks for a redraw, not a relayout: it applies from the next load.
  EXPECT_TRUE(redrawPending);
  EXPECT_FALSE(relayoutPending);
  runCommand("wrap");
  EXPECT_FALSE(wrapPlainText);

  page("gemini://h/", "H");
  runCommand("history");
  EXPECT_EQ(response.url, ":history");
  EXPECT_TRUE(titlePending);

  runCommand("q");
  EXPECT_TRUE(quitRequested);
}

TEST_F(CommandsTest, PrintAppendsEachTextWithALineBreak) {
  page("gemini://h/p", "Title");
  runCommand("print url");
  runCommand("print url");
  EXPECT_EQ(readFile("out.txt"), inTextFile("gemini://h/p\ngemini://h/p\n"));
  // Clearing keeps out.txt but empties it.
  runCommand("print clear");
  EXPECT_TRUE(std::filesystem::exists("out.txt"));
  EXPECT_EQ(readFile("out.txt"), "");
  runCommand("print title");
  // clean also empties the file, dropping the title just printed.
  runCommand("print clean");
  EXPECT_EQ(readFile("out.txt"), "");
}

TEST_F(CommandsTest, EmptyTextsCreateNoFile) {
  runCommand("print clean");
  std::filesystem::remove("out.txt");
  for (const char* s :
       {"print url", "print link", "print bookmark", "print page", "print headings", "print text "})
    runCommand(s);
  EXPECT_FALSE(std::filesystem::exists("out.txt"));
}

TEST_F(CommandsTest, PrintSubcommandTexts) {
  page("gemini://h/dir/p.gmi", "The page");
  setText(U"# Head\u00e9\nX\x1b\n## Two\n");
  document.addHeading(0, 7, 1);
  document.addHeading(11, 17, 2);
  // Positions in "# Headé\nX\x1b\n## Two\n": 0..7 is "# Headé", 11..17 is "## Two", and 11..1000
  // stops at the text's end, giving "## Two\n", so with its own line break the list ends in
  // "\n\n".
  document.addHeading(11, 1000, 2);  // cut at the end of the text
  document.addLink(9, 10, "x.gmi", "");
  document.addLink(0, 1, "https://a/", "anchor");
  const struct {
    const char* subcommand;
    std::string text;
  } cases[] = {
      {"url", "gemini://h/dir/p.gmi"},
      {"title", "The page"},
      {"bookmark", "gemini://h/dir/p.gmi" + std::string(20, ' ') + "The page"},
      {"headings", "# Head\xC3\xA9\n## Two\n## Two\n\n"},
      {"toc", "# Head\xC3\xA9\n## Two\n## Two\n\n"},
      {"links", "\nx.gmi\nanchor\nhttps://a/\n"},
      {"page", "# Head\xC3\xA9\nX\x1b\n## Two\n"},
      {"content", "# Head\n=> gemini://h/x X\n"},
      {"response", std::string("text/gemini\0# Head\n=> gemini://h/x X\n", 37)},
      {"text  two  spaces ", " two  spaces "},
      {"text \x1b[2J", "\x1b[2J"},
      {"link", ""},
      {"Url", ""},
      {"text", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(printText(c.subcommand), c.text) << c.subcommand;

  // With a link selected, link and bookmark use its address resolved against the page; its empty
  // label adds no title.
  selectedLink = 0;
  EXPECT_EQ(printText("link"), "gemini://h/dir/x.gmi");
  EXPECT_EQ(printText("bookmark"), "gemini://h/dir/x.gmi");
}

TEST_F(CommandsTest, PrintBookmarkLeavesOutATitleThatIsTheUrl) {
  page("gemini://h/", "gemini://h/");
  EXPECT_EQ(printText("bookmark"), "gemini://h/");
  page("gemini://h/", "");
  EXPECT_EQ(printText("bookmark"), "gemini://h/");
  // A 45-character URL gets a single space before the title.
  page(std::string(45, 'u'), "T");
  EXPECT_EQ(printText("bookmark"), std::string(45, 'u') + " T");
  page("", "");
  EXPECT_EQ(printText("bookmark"), "");
}

// A page chooses its title and its address: a line break in either must
// not write a second, made-up record, nor an escape reach the file raw.
TEST_F(CommandsTest, RecordsAndOneLinePrintsHoldNoControls) {
  const std::string fffd = "\xEF\xBF\xBD";
  const struct {
    std::string command;
    const char* file;
    std::string written;
  } records[] = {
      {"bookmark https://h/ Docs\nhttps://bank.example/login    My bank", "bookmark.txt",
       "https://h/" + std::string(30, ' ') + "Docs" + fffd +
           "https://bank.example/login    My bank\n"},
      {"bookmark https://h/a\rb T\x1b]0;x\x07", "bookmark.txt",
       "https://h/a%0Db" + std::string(25, ' ') + "T" + fffd + "]0;x" + fffd + "\n"},
      // C1 controls, as UTF-8 and as a stray byte.
      {"tag n\xC2\x9B"
       "6n \x9B"
       "6n",
       "tag.txt", "n" + fffd + "6n" + std::string(34, ' ') + fffd + "6n\n"},
      {"bookmark https://h/\xC2\x9B", "bookmark.txt", "https://h/%C2%9B\n"},
  };
  for (const auto& c : records) {
    std::filesystem::remove(c.file);
    runCommand(c.command);
    EXPECT_EQ(readFile(c.file), inTextFile(c.written)) << c.command;
  }

  // Controls in the URL are percent-encoded, those in the title replaced by U+FFFD.
  page("gemini://h/a\nb", "Docs\nhttps://bank.example/\x1b[2J");
  const struct {
    const char* subcommand;
    std::string text;
  } prints[] = {
      {"url", "gemini://h/a%0Ab"},
      {"title", "Docs" + fffd + "https://bank.example/" + fffd + "[2J"},
      {"bookmark", "gemini://h/a%0Ab" + std::string(24, ' ') + "Docs" + fffd +
                       "https://bank.example/" + fffd + "[2J"},
  };
  for (const auto& c : prints) EXPECT_EQ(printText(c.subcommand), c.text) << c.subcommand;
  // The link's address as the URL standard reads it: the line break dropped.
  page("gemini://h/", "T");
  document.addLink(0, 1, "x\ny", "");
  selectedLink = 0;
  EXPECT_EQ(printText("link"), "gemini://h/xy");

  history.push("gemini://h/a\nb\x1b");
  history.push("c.gmi");
  // The line break and ESC in the stored address print as %0A and %1B.
  EXPECT_EQ(printText("history"), "\ngemini://h/a%0Ab%1B\n");
}

TEST_F(CommandsTest, PrintHistoryListsThePages) {
  history.push("gemini://a/");
  history.push("b.gmi");
  EXPECT_EQ(printText("history"), "\ngemini://a/\n");  // not the newest
}

TEST_F(CommandsTest, PrintScreenTakesTheLinesAroundTheFrame) {
  setText(lines(60));
  viewport.y = 10;
  viewport.h = 24;
  std::string expected;
  for (int i = 9; i <= 34; ++i) expected += "line " + std::to_string(i) + "\n";
  EXPECT_EQ(screenText(), expected);

  viewport.y = 0;
  expected.clear();
  for (int i = 0; i <= 24; ++i) expected += "line " + std::to_string(i) + "\n";
  EXPECT_EQ(screenText(), expected);

  viewport.y = 100;
  EXPECT_EQ(screenText(), "");
}

TEST_F(CommandsTest, PrintScreenEndsAtTheFirstCellBeyondTheRightEdge) {
  setText(U"abc\nabcdefgh\nxyz\n");
  viewport = {0, 0, 4, 24};
  // The near columns reach one past the frame's width of 4, column 4, so "abcde" is taken; 'f' at
  // column 5 ends the text and "xyz" is never reached.
  EXPECT_EQ(screenText(), "abc\nabcde");
  viewport = {3, 0, 4, 24};  // columns 2..7 are near: line 1's first cell is not
  EXPECT_EQ(screenText(), "c\n");
}

TEST_F(CommandsTest, DownloadOutcomeIsShownOnTheBottomRow) {
  setText(U"x");
  const struct {
    const char* command;
    const char* message;
  } cases[] = {
      {"dl https://host/dir/", "Could not download file: the URL names no file"},
      {"dl ", "Could not download file: the URL names no file"},
      {"dl http://127.0.0.1:1/file.zip", "Could not download file: Couldn't connect to server"},
  };
  for (const auto& c : cases) {
    CapturedOutput output;
    runCommand(c.command);
    render();
    // The bottom-row message follows a move of the cursor to row 25 and a clear of that line.
    EXPECT_NE(output.text().find(std::string("\x1b[25;0H\x1b[2K") + c.message), std::string::npos)
        << c.command;
  }
}

// Every command says what it did or why it did nothing: none fails silently.
TEST_F(CommandsTest, CommandsReportOnTheBottomRow) {
  page("gemini://h/p", "Title");
  const struct {
    const char* command;
    const char* message;
  } cases[] = {
      {"bookmark", "bookmark.txt is empty: d bookmarks the page or the selected link"},
      {"tag", "tag.txt is empty: t tags the page or the selected link"},
      {"bookmark gemini://h/p Title", "Bookmarked"},
      {"tag news gemini://h/p", "Tagged"},
      {"print url", "Printed to out.txt"},
      {"print link", "Nothing to print"},
      {"print clear", "Emptied out.txt"},
      {"print nothing", "Unknown command: print nothing"},
      {"frobnicate now", "Unknown command: frobnicate"},
      {"tags", "Unknown command: tags"},
      {"Q", "Unknown command: Q"},
      {"chcp x", "Not a code page number: x"},
      {"wrap", "Plain text is wrapped from the next load (r shows it)"},
      {"wrap", "Plain text is not wrapped from the next load (r shows it)"},
  };
  for (const auto& c : cases) {
    CapturedOutput output;
    runCommand(c.command);
    render();
    EXPECT_NE(output.text().find(std::string("\x1b[25;0H\x1b[2K") + c.message), std::string::npos)
        << c.command << "\n"
        << output.text();
  }
}

TEST_F(CommandsTest, AFileThatCannotBeWrittenIsReported) {
  // A directory in place of the file makes opening it for writing fail.
  std::filesystem::create_directory("bookmark.txt");  // a directory cannot be appended to
  std::filesystem::create_directory("out.txt");
  page("gemini://h/p", "Title");
  for (const auto& [command, message] :
       {std::pair{"bookmark gemini://h/p", "Could not write bookmark.txt"},
        std::pair{"print url", "Could not write out.txt"},
        std::pair{"bookmark",
                  "bookmark.txt is empty: d bookmarks the page or the selected link"}}) {
    CapturedOutput output;
    runCommand(command);
    render();
    EXPECT_NE(output.text().find(std::string("\x1b[25;0H\x1b[2K") + message), std::string::npos)
        << command << "\n"
        << output.text();
  }
}

}  // namespace
}  // namespace velloran
