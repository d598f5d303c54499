#pragma once

#include <string>
#include <string_view>

#include "core/arena.h"
#include "core/char_width.h"
#include "document/rect.h"

namespace velloran {

// The layout cursor: decodes UTF-8, drops control characters and wraps
// words at area.w, so the text it leaves is already broken into lines.
// Columns are terminal columns: a wide character takes two, a combining
// mark none.
struct LineWriter {
  FixedArray<char32_t>* text;
  RectT<int> area;
  int column = 0;
  int line = 0;
  int indent = 0;
  std::string prefix;

  LineWriter(FixedArray<char32_t>& target, RectT<int> layoutArea)
      : text(&target), area(layoutArea) {}

  void put(char32_t c) {
    text->push(c);
    column += charWidth(c);
  }
  void endLine();
  void newLine();
  void appendWord(std::string_view word);
  void appendText(std::string_view run);
  void appendPreformatted(std::string_view run, bool hardWrap);
  void appendWords(std::string_view& view);
  void appendWordsIndented(std::string_view& view);
};

}  // namespace velloran
