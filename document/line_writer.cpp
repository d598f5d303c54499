#include "document/line_writer.h"

#include "core/utf8.h"

namespace velloran {

namespace {

inline bool isBlank(char c) { return c == ' ' || c == '\t'; }
inline bool isBreak(char c) { return c == '\r' || c == '\n'; }
inline bool endsWord(char c) { return isBlank(c) || isBreak(c); }

// Most text is ASCII, where a byte is a code point one column wide: such
// runs skip the decoder and the width table, which keeps layouts fast
// without changing what they write.
inline bool isAscii(std::string_view s) {
  unsigned char bits = 0;
  for (char c : s) bits |= static_cast<unsigned char>(c);
  return bits < 0x80;
}

enum class WrapWith { EndLine, NewLine };
enum class Tab { AsSpace, Dropped };

void wrapLine(LineWriter& writer, WrapWith wrap) {
  if (wrap == WrapWith::EndLine)
    writer.endLine();
  else
    writer.newLine();
}

// A piece as the wrap test sees it: its columns, with control characters
// counted one each though they write nothing (so a run of tabs or line
// breaks can cause a wrap), and the zero-width marks it begins with. Those
// belong to the character before the piece and are written before the
// wrap test, so that no wrap leaves one at the start of a line.
struct Measure {
  size_t leadingMarkBytes = 0;
  int64_t width = 0;
};

Measure measureSlowly(std::string_view piece) {
  Measure m;
  bool leading = true;
  const char* p = piece.data();
  const char* end = p + piece.size();
  while (p < end) {
    char32_t c;
    if (static_cast<unsigned char>(*p) < 0x80)
      c = static_cast<unsigned char>(*p++);
    else
      p = utf8Decode(p, end, &c);
    const int w = charWidth(c);
    if (leading && w == 0) {
      m.leadingMarkBytes = static_cast<size_t>(p - piece.data());
    } else {
      leading = false;
      m.width += w;
    }
  }
  return m;
}

inline Measure measure(std::string_view piece, bool ascii) {
  if (ascii) return {0, static_cast<int64_t>(piece.size())};
  return measureSlowly(piece);
}

// Writes the leading marks `measure` found and returns the rest.
std::string_view putLeadingMarks(LineWriter& writer, std::string_view piece, const Measure& m) {
  const char* p = piece.data();
  const char* end = p + m.leadingMarkBytes;
  while (p < end) {
    char32_t c;
    p = utf8Decode(p, end, &c);
    writer.put(c);
  }
  return piece.substr(m.leadingMarkBytes);
}

// Writes a piece that the wrap test has placed. A piece wider than what is
// left of the line (a word longer than the line, a long URL, a line of CJK
// text without spaces) is cut before each character that would end past
// area.w, with the same break as the wrap, so it never runs past the width.
// Each line keeps at least one of its characters, and a zero-width mark is
// never cut from the character before it.
void writePieceSlowly(LineWriter& writer, std::string_view piece, int64_t width, WrapWith wrap,
                      Tab tab) {
  const bool fits = writer.column + width <= writer.area.w;
  const char* p = piece.data();
  const char* end = p + piece.size();
  if (fits) {
    // The piece's width is known: only the controls it drops are taken off.
    int64_t dropped = 0;
    while (p < end) {
      char32_t c;
      p = utf8Decode(p, end, &c);
      if (c == U'\t' && tab == Tab::AsSpace) c = U' ';
      if (c < 0x20) {
        ++dropped;
        continue;
      }
      writer.text->push(c);
    }
    writer.column += static_cast<int>(width - dropped);
    return;
  }
  bool placed = false;  // a character that takes a column is on this line
  while (p < end) {
    char32_t c;
    p = utf8Decode(p, end, &c);
    if (c == U'\t') {
      if (tab == Tab::Dropped) continue;
      c = U' ';
    }
    if (c < 0x20) continue;
    const int w = charWidth(c);
    if (w > 0) {
      if (placed && writer.column + w > writer.area.w) wrapLine(writer, wrap);
      placed = true;
    }
    writer.put(c);
  }
}

// Most pieces are ASCII and fit: each byte is one column, written as it
// is unless it is a control.
inline void writePiece(LineWriter& writer, std::string_view piece, bool ascii, int64_t width,
                       WrapWith wrap, Tab tab) {
  if (!ascii || writer.column + width > writer.area.w) {
    writePieceSlowly(writer, piece, width, wrap, tab);
    return;
  }
  for (char c : piece) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20) {
      writer.text->push(byte);
      ++writer.column;
    } else if (c == '\t' && tab == Tab::AsSpace) {
      writer.text->push(U' ');
      ++writer.column;
    }
  }
}

// Shared body of appendWords and appendWordsIndented.
void appendWordsWith(LineWriter& writer, std::string_view& view, WrapWith wrap, Tab tab) {
  while (!view.empty()) {
    if (isBreak(view.front())) return;
    size_t n = 1;
    if (!isBlank(view.front())) {
      while (n < view.size() && !endsWord(view[n])) ++n;
    }
    std::string_view piece = view.substr(0, n);
    view.remove_prefix(n);
    const bool ascii = isAscii(piece);
    const Measure m = measure(piece, ascii);
    if (m.leadingMarkBytes > 0) {
      piece = putLeadingMarks(writer, piece, m);
      if (piece.empty()) continue;
    }
    if (writer.column + m.width > writer.area.w) wrapLine(writer, wrap);
    writePiece(writer, piece, ascii, m.width, wrap, tab);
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
  const Measure m = measure(word, ascii);
  if (m.leadingMarkBytes > 0) {
    word = putLeadingMarks(*this, word, m);
    if (word.empty()) return;
  }
  if (column + m.width > area.w) {
    newLine();
    // A single space at a wrap point is dropped.
    if (word.size() == 1 && word[0] == ' ') return;
  }
  writePiece(*this, word, ascii, m.width, WrapWith::NewLine, Tab::Dropped);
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
  // With hardWrap, the break after a full line is written when the next
  // character that takes a column comes, or at a line break or the end of
  // the run: a zero-width mark after the last column still joins the
  // character before it.
  bool breakPending = false;
  const char* p = run.data();
  const char* end = p + run.size();
  while (p < end) {
    const auto byte = static_cast<unsigned char>(*p);
    if (byte >= 0x20 && byte < 0x7F && !breakPending) {
      // Printable ASCII, the bulk of most text: one column, no break due.
      text->push(byte);
      ++column;
      ++p;
      if (hardWrap && column >= area.w) breakPending = true;
      continue;
    }
    char32_t c;
    if (byte < 0x80)
      c = static_cast<unsigned char>(*p++);
    else
      p = utf8Decode(p, end, &c);
    if (c == U'\r') continue;
    if (c == U'\n') {
      if (breakPending) endLine();
      breakPending = false;
      endLine();
      continue;
    }
    if (c == U'\t') c = U' ';
    if (c >= 0x20) {
      if (hardWrap) {
        const int w = charWidth(c);
        // A wide character that would end past the width goes to the next
        // line.
        if ((breakPending && w > 0) || (w > 1 && column > 0 && column + w > area.w)) {
          endLine();
          breakPending = false;
        }
      }
      put(c);
    }
    if (hardWrap && column >= area.w) breakPending = true;
  }
  if (breakPending) endLine();
}

void LineWriter::appendWords(std::string_view& view) {
  appendWordsWith(*this, view, WrapWith::EndLine, Tab::AsSpace);
}

void LineWriter::appendWordsIndented(std::string_view& view) {
  appendWordsWith(*this, view, WrapWith::NewLine, Tab::Dropped);
}

}  // namespace velloran
