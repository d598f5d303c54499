#pragma once

#include <string_view>

#include "document/flat_document.h"
#include "document/rect.h"

namespace velloran {

// The layout entries. Each writes into a document the dispatch has just
// reset and never lets OutOfMemoryException escape.
void layoutText(std::string_view content, RectT<int> area, FlatDocument& doc);
void layoutGemini(std::string_view content, RectT<int> area, FlatDocument& doc);
void layoutGopher(std::string_view content, RectT<int> area, FlatDocument& doc);
void layoutMarkdown(std::string_view content, RectT<int> area, FlatDocument& doc);
void layoutHtml(std::string_view content, RectT<int> area, FlatDocument& doc);

// Lays the current Response out again when relayoutPending is set.
void relayout();

}  // namespace velloran
