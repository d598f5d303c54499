#include "document/line_writer.h"

#include "core/utf8.h"

namespace velloran {

namespace {

inline bool isBlank(char c) { return c == ' ' || c == '\t'; }
inline bool isBreak(char c) { return c == '\r' || c == '\n'; }
inline bool endsWord(char c) { return isBlank(c) || isBreak(c); }

// Most text is ASCII, where a byte is a code point: such runs skip the
// decoder, which keeps layouts fast without changing what they write.
inline bool isAscii(std::string_view s) {
  unsigned char bits = 0;
  for (char c : s) bits |= static_cast<unsigned char>(c);
  return bits < 0x80;
}

inline int64_t codePointCount(std::string_view s, bool ascii) {
  return static_cast<int64_t>(ascii ? s.size() : utf8Length(s.data(), s.size()));
}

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
    const bool ascii = isAscii(piece);
    if (writer.column + codePointCount(piece, ascii) > writer.area.w) {
      if (wrap == WrapWith::EndLine)
        writer.endLine();
      else
        writer.newLine();
    }
    if (ascii && piece[0] != '\t') {
      // A word (a tab is a piece of its own); its control bytes are dropped.
      for (char c : piece)
        if (static_cast<unsigned char>(c) >= 0x20) writer.put(static_cast<unsigned char>(c));
      continue;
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
  const bool ascii = isAscii(word);
  if (column + codePointCount(word, ascii) > area.w) {
    newLine();
    // A single space at a wrap point is dropped.
    if (word.size() == 1 && word[0] == ' ') return;
  }
  if (ascii) {
    for (char c : word)
      if (static_cast<unsigned char>(c) >= 0x20) put(static_cast<unsigned char>(c));
    return;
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
    if (static_cast<unsigned char>(*p) < 0x80)
      c = static_cast<unsigned char>(*p++);
    else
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
