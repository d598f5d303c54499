#include "html/html_text.h"

#include <cstring>

#include "core/char_width.h"
#include "core/utf8.h"

namespace velloran {

namespace {

inline bool isHtmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

inline bool startsWith(std::string_view view, std::string_view prefix) {
  return view.size() >= prefix.size() &&
         std::memcmp(view.data(), prefix.data(), prefix.size()) == 0;
}

constexpr char32_t kLargestCodePoint = 0x10FFFF;

// Only Unicode scalar values are characters: 0, negative numbers, surrogates
// and numbers past U+10FFFF fail, so the "&" is shown as written.
bool isScalarValue(int64_t n) {
  return n >= 1 && n <= kLargestCodePoint && !(n >= 0xD800 && n <= 0xDFFF);
}

CharacterReference decodeNumericReference(std::string_view view) {
  const size_t semicolon = view.find(';');
  if (semicolon == std::string_view::npos) return {};
  size_t i = 2;  // after "&#"
  const bool negative = i < semicolon && view[i] == '-';
  if (negative) ++i;
  const size_t firstDigit = i;
  int64_t number = 0;
  for (; i < semicolon && view[i] >= '0' && view[i] <= '9'; ++i) {
    number = number * 10 + (view[i] - '0');
    if (number > kLargestCodePoint) return {};  // also keeps the sum from overflowing
  }
  if (i == firstDigit) return {};
  if (negative) number = -number;
  if (!isScalarValue(number)) return {};
  // Bytes between the digits and the ";" are ignored but consumed.
  return {true, static_cast<char32_t>(number), semicolon + 1};
}

void putBlanks(LineWriter& writer, int count) {
  for (int i = 0; i < count; ++i) writer.put(U' ');
}

}  // namespace

CharacterReference decodeCharacterReference(std::string_view view) {
  if (startsWith(view, "&amp;")) return {true, U'&', 5};
  if (startsWith(view, "&gt;")) return {true, U'>', 4};
  if (startsWith(view, "&lt;")) return {true, U'<', 4};
  if (startsWith(view, "&quot;")) return {true, U'"', 6};
  if (startsWith(view, "&#")) return decodeNumericReference(view);
  return {};
}

void layoutFlowingText(HtmlLayoutState& state, std::string_view text) {
  LineWriter& writer = state.writer;
  size_t i = 0;
  const size_t size = text.size();
  for (;;) {
    const size_t blankStart = i;
    while (i < size && isHtmlSpace(text[i])) ++i;
    // No wrap test for the blank: a trailing blank may stand past the width.
    if (i > blankStart && !state.atElementStart) writer.put(U' ');
    if (i >= size) return;
    const size_t wordStart = i;
    while (i < size && !isHtmlSpace(text[i])) ++i;
    writer.appendWord(text.substr(wordStart, i - wordStart));
    state.atElementStart = false;
  }
}

void layoutPreformattedText(HtmlLayoutState& state, std::string_view text) {
  LineWriter& writer = state.writer;
  const char* p = text.data();
  const char* const end = p + text.size();
  // A reference never reaches past the first ";" after its "&", so the view
  // handed to the decoder stops there; remembering that ";" keeps a run full
  // of "&" linear instead of searching the rest of the run for every one.
  const char* semicolon = nullptr;
  bool searched = false;
  // A line cut at the width gets its break when the next character that
  // takes a column comes, or at a line break, a tab or the end of the run:
  // a zero-width mark after the last column still joins the character
  // before it.
  bool breakPending = false;
  while (p < end) {
    char32_t c;
    if (*p == '&') {
      if (!searched || (semicolon != nullptr && semicolon < p)) {
        semicolon = static_cast<const char*>(std::memchr(p, ';', end - p));
        searched = true;
      }
      const size_t span = semicolon != nullptr ? semicolon - p + 1 : 1;
      const CharacterReference ref = decodeCharacterReference({p, span});
      if (ref.decoded) {
        c = ref.character;
        p += ref.length;
      } else {
        c = U'&';
        ++p;
      }
    } else {
      p = utf8Decode(p, end, &c);
    }
    const int width = c >= 0x20 ? charWidth(c) : 0;
    // A wide character that would end past the width goes to the next line.
    if ((breakPending && (c == U'\n' || c == U'\t' || width > 0)) ||
        (width > 1 && writer.column > 0 && writer.column + width > writer.area.w)) {
      writer.endLine();
      breakPending = false;
    }
    if (c == U'\n') {
      writer.endLine();
      putBlanks(writer, kPreformattedIndent);
    } else if (c == U'\t') {
      putBlanks(writer, kPreformattedIndent);
    } else if (c >= 0x20) {
      writer.put(c);
    }
    // Runs after every code point, dropped ones included.
    if (writer.column + 1 > writer.area.w) breakPending = true;
  }
  if (breakPending) writer.endLine();
}

}  // namespace velloran
