#include "document/line_writer.h"

#include "core/utf8.h"

namespace velloran {

namespace {

inline bool isBlank(char c) { return c == ' ' || c == '\t'; }
inline bool isBreak(char c) { return c == '\r' || c == '\n'; }
inline bool endsWord(char c) { return isBlank(c) || isBreak(c); }

enum class WrapWith { EndLine, NewLine };
enum class Tab { AsSpace, Dropped };

// Shared body of appendWords and appendWordsIndented.
void appendWordsWith(LineWriter& writer, std::string_view& view, WrapWith wrap, Tab tab) {
  while (!view.empty()) {
    if (isBreak(view.front())) return;
    size_t n = 1;
    if (!isBlank(view.front())) {
      while (n < view.size() && !endsWord(view[n])) ++n;
    }
    const std::string_view piece = view.substr(0, n);
    view.remove_prefix(n);
    if (writer.column + static_cast<int64_t>(utf8Length(piece.data(), piece.size())) >
        writer.area.w) {
      if (wrap == WrapWith::EndLine)
        writer.endLine();
      else
        writer.newLine();
    }
    const char* p = piece.data();
    const char* end = p + piece.size();
    while (p < end) {
      char32_t c;
      p = utf8Decode(p, end, &c);
      if (c == U'\t') {
        if (tab == Tab::AsSpace) writer.put(U' ');
      } else if (c >= 0x20) {
        writer.put(c);
      }
    }
  }
}

}  // namespace

void LineWriter::endLine() {
  text->push(U'\n');
  ++line;
  column = 0;
}

void LineWriter::newLine() {
  endLine();
  for (int i = 0; i < indent; ++i) put(U' ');
  for (char c : prefix) put(static_cast<unsigned char>(c));
}

void LineWriter::appendWord(std::string_view word) {
  if (word.empty()) return;
  const int64_t n = static_cast<int64_t>(utf8Length(word.data(), word.size()));
  if (column + n > area.w) {
    newLine();
    // A single space at a wrap point is dropped.
    if (word.size() == 1 && word[0] == ' ') return;
  }
  const char* p = word.data();
  const char* end = p + word.size();
  while (p < end) {
    char32_t c;
    p = utf8Decode(p, end, &c);
    if (c >= 0x20) put(c);
  }
}

void LineWriter::appendText(std::string_view run) {
  size_t i = 0;
  while (i < run.size()) {
    size_t j = i + 1;
    if (isBlank(run[i])) {
      while (j < run.size() && isBlank(run[j])) ++j;
    } else if (isBreak(run[i])) {
      while (j < run.size() && isBreak(run[j])) ++j;
    } else {
      while (j < run.size() && !endsWord(run[j])) ++j;
    }
    appendWord(run.substr(i, j - i));
    i = j;
  }
}

void LineWriter::appendPreformatted(std::string_view run, bool hardWrap) {
  const char* p = run.data();
  const char* end = p + run.size();
  while (p < end) {
    char32_t c;
    p = utf8Decode(p, end, &c);
    if (c == U'\r') continue;
    if (c == U'\n') {
      endLine();
      continue;
    }
    if (c == U'\t') c = U' ';
    if (c >= 0x20) put(c);
    if (hardWrap && column >= area.w) endLine();
  }
}

void LineWriter::appendWords(std::string_view& view) {
  appendWordsWith(*this, view, WrapWith::EndLine, Tab::AsSpace);
}

void LineWriter::appendWordsIndented(std::string_view& view) {
  appendWordsWith(*this, view, WrapWith::NewLine, Tab::Dropped);
}

}  // namespace velloran
