#pragma once

#include <string_view>

#include "document/flat_document.h"
#include "document/rect.h"

namespace velloran {

// Plain text is kept in long lines unless the user asked for a hard wrap
// at the area's width.
enum class PlainTextWrap { Off, Hard };

// The layout entries. Each writes into a document the dispatch has just
// reset and never lets OutOfMemoryException escape.
void layoutText(std::string_view content, RectT<int> area, FlatDocument& doc);
void layoutText(std::string_view content, RectT<int> area, FlatDocument& doc, PlainTextWrap wrap);
void layoutGemini(std::string_view content, RectT<int> area, FlatDocument& doc);
void layoutGopher(std::string_view content, RectT<int> area, FlatDocument& doc);
void layoutMarkdown(std::string_view content, RectT<int> area, FlatDocument& doc);
void layoutHtml(std::string_view content, RectT<int> area, FlatDocument& doc);

}  // namespace velloran
