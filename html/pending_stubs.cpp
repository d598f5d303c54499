// Placeholder until the HTML layout lands.
#include "document/layouts.h"

namespace velloran {

void layoutHtml(std::string_view, RectT<int>, FlatDocument&) {}

}  // namespace velloran
