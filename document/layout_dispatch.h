#pragma once

#include <string>
#include <string_view>

#include "document/flat_document.h"
#include "document/layouts.h"
#include "document/rect.h"

namespace velloran {

using LayoutEntry = void (*)(std::string_view content, RectT<int> area, FlatDocument& doc);

// The layout for a content type, or failing that for the URL's ending;
// nullptr when neither names one.
LayoutEntry chooseLayout(std::string_view contentType, std::string_view url);

// A page as fetched, and how its caller wants it laid out.
struct PageLayoutRequest {
  std::string_view contentType;
  std::string_view url;
  std::string_view body;
  RectT<int> area;
  PlainTextWrap plainTextWrap = PlainTextWrap::Off;
};

// Empties `doc`, lays the page out with the layout chooseLayout picks (none:
// the text stays empty), and stores the page URL, and the URL as the title
// unless the layout found one.
void layOutPage(const PageLayoutRequest& page, FlatDocument& doc);

// The fragment of `url` as libcurl's URL parser returns it (not
// percent-decoded); false when it has none or cannot be parsed.
bool urlFragment(std::string_view url, std::string& fragment);

// Moves `view.y` to the line of the first anchor named `fragment`, if any.
void scrollToAnchor(const FlatDocument& doc, std::string_view fragment, RectT<int>& view);

}  // namespace velloran
