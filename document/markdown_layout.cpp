#include <string_view>

#include "document/bracket_pairs.h"
#include "document/layout_lines.h"
#include "document/layouts.h"

namespace velloran {

namespace {

constexpr int kCodeIndent = 4;

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }
inline bool endsWord(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Width of the list marker at `i` ("* ", or digits with an optional "."
// and blank), or 0 when there is none.
size_t listMarkerWidth(std::string_view line, size_t i) {
  if (i + 1 < line.size() && line[i] == '*' && line[i + 1] == ' ') return 2;
  size_t end = i;
  while (end < line.size() && isDigit(line[end])) ++end;
  const size_t digits = end - i;
  if (digits == 0) return 0;
  if (end < line.size()) {
    if (line[end] != '.') return 0;
    ++end;
    if (end < line.size() && line[end] != ' ') return 0;
  }
  return digits + 2;
}

struct MarkdownWriter {
  LineWriter& writer;
  FlatDocument& doc;
  BracketPairs& pairs;

  // One line's words and inline links. A link needs "[", its closing "]",
  // "(" right after it and a ")" later on; only its text is shown.
  void layoutInline(std::string_view line) {
    if (line.find('[') != std::string_view::npos) pairs.scan(line);
    ParenFinder parens(line);
    size_t i = 0;
    while (i < line.size()) {
      const char c = line[i];
      if (c == '[') {
        const size_t close = pairs.closing(i);
        if (close != BracketPairs::kNone && close + 1 < line.size() && line[close + 1] == '(') {
          const size_t paren = parens.find(close + 2);
          if (paren != BracketPairs::kNone) {
            std::string_view text = line.substr(i + 1, close - i - 1);
            const uint64_t start = doc.text.count;
            writer.appendWordsIndented(text);
            doc.addLink(start, doc.text.count, line.substr(close + 2, paren - close - 2), {});
            i = paren + 1;
            continue;
          }
        }
        // Not a link: the bracket is written as it stands, without a wrap
        // test, and may run past the width.
        writer.put(U'[');
        ++i;
      } else if (c == ' ' || c == '\t') {
        writer.appendWord(line.substr(i, 1));
        ++i;
      } else {
        // A "[" inside a word is an ordinary character.
        size_t end = i + 1;
        while (end < line.size() && !endsWord(line[end])) ++end;
        writer.appendWord(line.substr(i, end - i));
        i = end;
      }
    }
  }

  // "![text](url)" as "[IMG:text]", a link even when the URL is empty.
  // Anything after the ")" is not shown.
  void layoutImage(std::string_view line) {
    std::string_view text;
    std::string_view url;
    int depth = 1;
    size_t close = 2;
    for (; close < line.size(); ++close) {
      if (line[close] == '[') ++depth;
      if (line[close] == ']' && --depth == 0) break;
    }
    if (close < line.size()) {
      text = line.substr(2, close - 2);
      if (close + 1 < line.size() && line[close + 1] == '(') {
        const size_t paren = line.find(')', close + 2);
        if (paren != std::string_view::npos) url = line.substr(close + 2, paren - close - 2);
      }
    }
    const uint64_t start = doc.text.count;
    for (char32_t c : std::u32string_view(U"[IMG")) writer.put(c);
    if (!text.empty()) {
      writer.put(U':');
      writer.appendWords(text);
    }
    writer.put(U']');
    doc.addLink(start, doc.text.count, url, {});
  }

  void layoutRule() {
    writer.put(U' ');
    // Narrower than two columns: the blank alone, since there is no room
    // for a hyphen after it.
    for (int64_t i = 0; i < int64_t{writer.area.w} - 2; ++i) writer.put(U'-');
  }

  void layoutHeading(std::string_view line) {
    const uint64_t start = doc.text.count;
    layoutInline(line);
    const uint64_t end = doc.text.count;
    writer.newLine();
    doc.addHeading(start, end, static_cast<int32_t>(countLeading(line, '#')));
  }

  void layoutCode(std::string_view code) {
    for (int i = 0; i < kCodeIndent; ++i) writer.put(U' ');
    writeUnwrapped(writer, code);
    writer.endLine();
  }

  // Each line is laid out on its own; the marks stay visible and only choose
  // the indent of continuation lines and the table entries.
  void layoutLine(std::string_view line) {
    const size_t blanks = countLeading(line, ' ');
    if (line.empty()) {
      writer.indent = 0;
      writer.prefix.clear();
      writer.endLine();
    } else if (blanks >= 4) {
      layoutCode(line.substr(4));
    } else if (line[0] == '\t') {
      layoutCode(line.substr(1));
    } else if (const size_t marker = listMarkerWidth(line, blanks); marker != 0) {
      writer.indent = static_cast<int>(blanks + marker);
      layoutInline(line);
      writer.indent = 0;
      writer.endLine();
    } else if (line.starts_with("> ")) {
      writer.prefix = "> ";
      layoutInline(line);
      writer.prefix.clear();
      writer.newLine();
    } else if (line.starts_with("![")) {
      layoutImage(line);
      writer.endLine();
    } else if (line.starts_with("---")) {
      layoutRule();
      writer.endLine();
    } else if (line[0] == '#') {
      layoutHeading(line);
    } else {
      writer.indent = static_cast<int>(blanks);
      layoutInline(line);
      writer.indent = 0;
      writer.newLine();
    }
  }
};

}  // namespace

void layoutMarkdown(std::string_view content, RectT<int> area, FlatDocument& doc) {
  try {
    LineWriter writer(doc.text, area);
    BracketPairs pairs;
    MarkdownWriter markdown{writer, doc, pairs};
    std::string_view rest = content;
    std::string_view line;
    while (nextLine(rest, line)) markdown.layoutLine(line);
    doc.bounds = {0, 0, area.w, writer.line};
  } catch (const OutOfMemoryException& e) {
    doc.showError(U"Error parsing Markdown content:\n", e.what(), area);
  }
}

}  // namespace velloran
