// Placeholders until the layouts land; each is removed as it is written.
#include "document/layouts.h"

namespace velloran {

void layoutText(std::string_view, RectT<int>, FlatDocument&) {}
void layoutGemini(std::string_view, RectT<int>, FlatDocument&) {}
void layoutGopher(std::string_view, RectT<int>, FlatDocument&) {}
void layoutMarkdown(std::string_view, RectT<int>, FlatDocument&) {}
void relayout() {}

}  // namespace velloran
