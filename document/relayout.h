#pragma once

#include <string>
#include <string_view>

#include "document/flat_document.h"
#include "document/rect.h"

namespace velloran {

using LayoutEntry = void (*)(std::string_view content, RectT<int> area, FlatDocument& doc);

// The layout for a content type, or failing that for the URL's ending;
// nullptr when neither names one.
LayoutEntry chooseLayout(std::string_view contentType, std::string_view url);

// The fragment of `url` as libcurl's URL parser returns it (not
// percent-decoded); false when it has none or cannot be parsed.
bool urlFragment(std::string_view url, std::string& fragment);

// Moves `view.y` to the line of the first anchor named `fragment`, if any.
void scrollToAnchor(const FlatDocument& doc, std::string_view fragment, RectT<int>& view);

}  // namespace velloran
