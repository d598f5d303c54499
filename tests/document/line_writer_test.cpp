/*
 * Tests the LineWriter, which appends UTF-8 text to the document's text buffer inside an area's
 * width and tracks the column and line it has reached. Each table case resets the global document,
 * builds a fresh writer over `document.text` with an area of the case's width and a height of 24,
 * lets a lambda drive it, then compares the produced text and the writer's final column and line.
 * The cases pin down the rules: a wrap goes before a word that would not fit; a word wider than
 * the area is cut; columns are terminal columns; indented breaks write the indent and prefix while
 * plain breaks do not. The last test brings the buffer to one below its capacity to show that an
 * append past it throws `OutOfMemoryException`.
 */
#include "document/line_writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "document/flat_document.h"
#include "tests/document/layout_test_support.h"

namespace velloran {
namespace {

using testing::textOf;

struct WriterCase {
  const char* name;
  int width;
  std::function<void(LineWriter&)> write;
  std::string text;
  int column;
  int line;
};

void checkWriter(const WriterCase& c) {
  SCOPED_TRACE(c.name);
  // `textOf` reads the global document, so the writer must append to that document's text, and the
  // reset keeps one row's output out of the next row.
  document.reset();
  LineWriter writer(document.text, {0, 0, c.width, 24});
  c.write(writer);
  EXPECT_EQ(textOf(document), c.text);
  EXPECT_EQ(writer.column, c.column);
  EXPECT_EQ(writer.line, c.line);
}

TEST(LineWriter, AppendTextWrapsBeforeWords) {
  const std::vector<WriterCase> cases = {
      {"space before the wrapped word stays on the first line", 10,
       [](LineWriter& w) { w.appendText("hello world foo"); }, "hello \nworld foo", 9, 1},
      {"single space at the wrap point is dropped", 5,
       [](LineWriter& w) { w.appendText("hello world"); }, "hello\nworld", 5, 1},
      {"word wider than the area gets a break even at column 0, then is cut at the width", 5,
       [](LineWriter& w) { w.appendText("abcdefgh"); }, "\nabcde\nfgh", 3, 2},
      {"tab writes nothing and joins the words", 80, [](LineWriter& w) { w.appendText("ab\tcd"); },
       "abcd", 4, 0},
      {"line break in the run is not reproduced", 80, [](LineWriter& w) { w.appendText("ab\ncd"); },
       "abcd", 4, 0},
      {"several spaces are written as they are", 80, [](LineWriter& w) { w.appendText("a   b"); },
       "a   b", 5, 0},
      {"two spaces at the wrap point are kept", 5,
       [](LineWriter& w) { w.appendText("hello  world"); }, "hello\n  \nworld", 5, 2},
      {"tabs count for the wrap test", 4, [](LineWriter& w) { w.appendText("abc\t\tde"); },
       "abc\nde", 2, 1},
      {"CR LF counts for the wrap test", 4, [](LineWriter& w) { w.appendText("abc\r\nd"); },
       "abc\nd", 1, 1},
      {"a multi-byte character is one column", 4,
       [](LineWriter& w) { w.appendText("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"); },
       "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 4, 0},
      {"control character dropped but counted", 2,
       [](LineWriter& w) {
         // The dropped \x01 still counts for the fit test, which makes the word 3 columns wide
         // against a width of 2, so a break comes first. Only "ab" is written, which leaves the
         // column at 2.
         w.appendWord(
             "a\x01"
             "b");
       },
       "\nab", 2, 1},
      {"empty word does nothing even with no room", 0, [](LineWriter& w) { w.appendWord(""); }, "",
       0, 0},
      {"wrap writes indent and prefix", 8,
       [](LineWriter& w) {
         // The wrap writes "\n", one blank for the indent and then "> ", so "efgh" starts at
         // column 3 and ends at 7.
         w.indent = 1;
         w.prefix = "> ";
         w.appendText("abcd efgh");
       },
       "abcd \n > efgh", 7, 1},
  };
  for (const auto& c : cases) checkWriter(c);
}

// Columns are terminal columns: a CJK character or a wide emoji takes two,
// a combining mark (U+0301), a joiner or a variation selector none.
TEST(LineWriter, CountsTerminalColumns) {
  const std::vector<WriterCase> cases = {
      {"a CJK word that does not fit wraps as a whole", 6,
       [](LineWriter& w) { w.appendText("ab \u3042\u3044"); }, "ab \n\u3042\u3044", 4, 1},
      {"a line of CJK text is cut every two characters at width 5", 5,
       [](LineWriter& w) { w.appendText("\u65E5\u672C\u8A9E\u306E\u6587"); },
       "\n\u65E5\u672C\n\u8A9E\u306E\n\u6587", 2, 3},
      {"a wide character at the edge goes to the next line", 5,
       [](LineWriter& w) { w.appendText("abcd\u3042"); }, "\nabcd\n\u3042", 2, 2},
      {"emoji take two columns", 4, [](LineWriter& w) { w.appendText("\U0001F600\U0001F600 x"); },
       "\U0001F600\U0001F600\nx", 1, 1},
      {"a combining mark takes no column", 6, [](LineWriter& w) { w.appendText("cafe\u0301 x"); },
       "cafe\u0301 x", 6, 0},
      {"joiner and variation selector take no column", 5,
       [](LineWriter& w) { w.appendText("\U0001F469\u200D\U0001F4BB\u2764\uFE0F"); },
       "\U0001F469\u200D\U0001F4BB\u2764\uFE0F", 5, 0},
      {"a mark after the last column stays with its character", 4,
       [](LineWriter& w) { w.appendText("abce\u0301f"); }, "\nabce\u0301\nf", 1, 2},
      {"a mark that begins a word stays before the wrap", 3,
       [](LineWriter& w) { w.appendText("ab \u0301cd"); }, "ab \u0301\ncd", 2, 1},
      {"a character wider than the area is written alone on its line", 1,
       [](LineWriter& w) { w.appendText("\u3042\u3044"); }, "\n\u3042\n\u3044", 2, 2},
      {"a long word after other words starts a line, then is cut", 5,
       [](LineWriter& w) { w.appendText("ab abcdefghijk"); }, "ab \nabcde\nfghij\nk", 1, 3},
      {"the pieces of a cut word get the indent and prefix", 6,
       [](LineWriter& w) {
         // The indent and the prefix take 2 of the 6 columns on every line, so each cut piece
         // holds 4 characters: "abcd", "efgh", then "ij", which ends at column 4.
         w.indent = 1;
         w.prefix = ">";
         w.appendText("abcdefghij");
       },
       "\n >abcd\n >efgh\n >ij", 4, 3},
      {"an indent wider than the area still writes a character per line", 2,
       [](LineWriter& w) {
         // The indent of 3 already passes the width of 2. Each line still gets one character,
         // which puts the column at 4.
         w.indent = 3;
         w.appendText("abc");
       },
       "\n   a\n   b\n   c", 4, 3},
      {"appendWords cuts with plain line breaks", 3,
       [](LineWriter& w) {
         // `appendWords` ignores the indent of 2. Its cuts are bare "\n", so the pieces are 3
         // characters wide and "g" ends at column 1.
         w.indent = 2;
         std::string_view v = "abcdefg";
         w.appendWords(v);
       },
       "\nabc\ndef\ng", 1, 3},
      {"appendWordsIndented cuts with indented line breaks", 4,
       [](LineWriter& w) {
         // Each cut writes a one-blank indent, so 3 characters fit per line at width 4 and the
         // final "g" ends at column 2.
         w.indent = 1;
         std::string_view v = "abcdefg";
         w.appendWordsIndented(v);
       },
       "\n abc\n def\n g", 2, 3},
      {"hard wrap moves a wide character at the edge to the next line", 3,
       [](LineWriter& w) { w.appendPreformatted("ab\u3042c", true); }, "ab\n\u3042c\n", 0, 2},
      {"hard wrap keeps a mark after the last column on the full line", 3,
       [](LineWriter& w) { w.appendPreformatted("abe\u0301c", true); }, "abe\u0301\nc", 1, 1},
      {"without hard wrap wide characters still count two", 3,
       [](LineWriter& w) { w.appendPreformatted("\u3042\u3044", false); }, "\u3042\u3044", 4, 0},
      {"put counts the width of what it writes", 80,
       [](LineWriter& w) {
         // The wide character adds 2, the combining mark adds 0 and 'a' adds 1, so `put` leaves
         // the column at 3.
         w.put(0x3042);
         w.put(0x301);
         w.put(U'a');
       },
       "\u3042\u0301a", 3, 0},
  };
  for (const auto& c : cases) checkWriter(c);
}

// `newLine` moves the column past the indent and the prefix (2 + 2 = 4). `endLine` writes only
// "\n" and returns the column to 0.
TEST(LineWriter, LineBreaks) {
  const std::vector<WriterCase> cases = {
      {"newLine writes indent then prefix", 80,
       [](LineWriter& w) {
         w.indent = 2;
         w.prefix = "> ";
         w.newLine();
       },
       "\n  > ", 4, 1},
      {"endLine writes neither indent nor prefix", 80,
       [](LineWriter& w) {
         w.indent = 2;
         w.prefix = "> ";
         w.endLine();
       },
       "\n", 0, 1},
      {"negative indent writes no blanks", 80,
       [](LineWriter& w) {
         // A negative indent writes no blanks, so the column after the break is 0.
         w.indent = -3;
         w.newLine();
       },
       "\n", 0, 1},
  };
  for (const auto& c : cases) checkWriter(c);
}

TEST(LineWriter, AppendPreformatted) {
  const std::vector<WriterCase> cases = {
      {"hard wrap breaks after each full line, the last one too", 3,
       [](LineWriter& w) { w.appendPreformatted("abcdef", true); }, "abc\ndef\n", 0, 2},
      {"without hard wrap a line runs past the width", 3,
       [](LineWriter& w) { w.appendPreformatted("abcdef", false); }, "abcdef", 6, 0},
      {"tab becomes a space, CR and other controls dropped, LF breaks", 80,
       [](LineWriter& w) {
         w.appendPreformatted(
             "a\tb\rc\x01\x7F"
             "d\ne",
             false);
       },
       "a bc\x7F"
       "d\ne",
       1, 1},
      {"CR skips the wrap test", 2,
       [](LineWriter& w) {
         // Three `put` calls leave the column at 3, already past the width of 2. A CR under hard
         // wrap skips the wrap test, so no break is added.
         w.put(U'x');
         w.put(U'x');
         w.put(U'x');
         w.appendPreformatted("\r", true);
       },
       "xxx", 3, 0},
      {"a dropped control character still runs the wrap test", 2,
       [](LineWriter& w) {
         // The same state as the CR case, but a dropped \x01 does run the wrap test, so a break
         // follows and the column returns to 0.
         w.put(U'x');
         w.put(U'x');
         w.put(U'x');
         w.appendPreformatted("\x01", true);
       },
       "xxx\n", 0, 1},
      {"no indent or prefix after its breaks", 80,
       [](LineWriter& w) {
         // A preformatted "\n" breaks with a bare newline, so neither the indent nor the "> "
         // prefix appears.
         w.indent = 2;
         w.prefix = "> ";
         w.appendPreformatted("a\nb", false);
       },
       "a\nb", 1, 1},
  };
  for (const auto& c : cases) checkWriter(c);
}

// `appendWords` takes the view by reference and advances it. It stops before the "\n" and leaves
// that break in the view for the caller to handle.
TEST(LineWriter, AppendWordsStopsAtTheLineBreak) {
  document.reset();
  LineWriter writer(document.text, {0, 0, 80, 24});
  std::string_view view = "one two\nthree";
  writer.appendWords(view);
  EXPECT_EQ(textOf(document), "one two");
  EXPECT_EQ(view, "\nthree");

  // The indented variant stops before a lone CR in the same way and leaves "\rb" unread.
  std::string_view crView = "a\rb";
  writer.appendWordsIndented(crView);
  EXPECT_EQ(crView, "\rb");
}

// Unlike `appendText`, a lone blank at the wrap point is written, so a wrapped line can begin with
// a blank.
TEST(LineWriter, AppendWordsAndIndentedVariant) {
  const std::vector<WriterCase> cases = {
      {"a wrapped line may begin with a space", 2,
       [](LineWriter& w) {
         std::string_view v = "ab cd";
         w.appendWords(v);
       },
       "ab\n \ncd", 2, 2},
      {"wraps without indent or prefix", 3,
       [](LineWriter& w) {
         // "ab " is 3 columns and fills the width, so "cd" wraps behind a bare "\n" and neither
         // the indent of 2 nor the "> " prefix is written.
         w.indent = 2;
         w.prefix = "> ";
         std::string_view v = "ab cd";
         w.appendWords(v);
       },
       "ab \ncd", 2, 1},
      {"tab becomes a space", 80,
       [](LineWriter& w) {
         std::string_view v = "a\tb";
         w.appendWords(v);
       },
       "a b", 3, 0},
      {"indented variant wraps with indent and prefix", 6,
       [](LineWriter& w) {
         w.indent = 1;
         w.prefix = ">";
         std::string_view v = "abcd efgh";
         w.appendWordsIndented(v);
       },
       "abcd \n >efgh", 6, 1},
      {"indented variant drops a tab but counts it", 2,
       [](LineWriter& w) {
         // The tab writes nothing but still counts one column, which takes "ab" plus the tab to 3
         // against a width of 2. The break therefore comes before "c", which ends at column 1.
         std::string_view v = "ab\tc";
         w.appendWordsIndented(v);
       },
       "ab\nc", 1, 1},
      {"plain variant writes the tab as a space on the new line", 2,
       [](LineWriter& w) {
         // Here the tab becomes a blank that goes to the new line, so " c" ends at column 2.
         std::string_view v = "ab\tc";
         w.appendWords(v);
       },
       "ab\n c", 2, 1},
  };
  for (const auto& c : cases) checkWriter(c);
}

TEST(LineWriter, FullTextRaisesOutOfMemory) {
  document.reset();
  LineWriter writer(document.text, {0, 0, 80, 24});
  // Setting the count directly leaves room for exactly one more code point.
  document.text.count = document.text.capacity - 1;
  // This `put` takes the last free slot, so the append that follows has no room and must throw.
  writer.put(U'a');
  try {
    writer.appendText("b");
    FAIL() << "expected OutOfMemoryException";
  } catch (const OutOfMemoryException& e) {
    EXPECT_STREQ(e.what(), "Out of memory.");
  }
  // The global document is still full here, so it is reset again to keep later tests from starting
  // out of room.
  document.reset();
}

}  // namespace
}  // namespace velloran
