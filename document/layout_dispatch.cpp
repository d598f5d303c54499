#include "document/layout_dispatch.h"

#include <curl/curl.h>

namespace velloran {

namespace {

// The media type of a content type that carries parameters: the part before
// ";" without trailing blanks. Servers commonly send "text/gemini; lang=en"
// or "text/plain; charset=utf-8", which should still select their layout.
std::string_view mediaType(std::string_view contentType) {
  const size_t semicolon = contentType.find(';');
  if (semicolon == std::string_view::npos) return contentType;
  std::string_view type = contentType.substr(0, semicolon);
  while (!type.empty() && (type.back() == ' ' || type.back() == '\t')) type.remove_suffix(1);
  return type;
}

// Stores the page URL, and the title unless the layout set one. A layout
// that filled the string pool leaves no room for them; the page is then
// shown without them rather than lost.
void storeUrlAndTitle(FlatDocument& doc, std::string_view url) {
  try {
    doc.url = doc.strings.store(url);
    if (doc.title.empty()) doc.title = doc.strings.store(url);
  } catch (const OutOfMemoryException&) {
  }
}

}  // namespace

LayoutEntry chooseLayout(std::string_view contentType, std::string_view url) {
  // Only text/html is recognised by prefix; the other types by their media
  // type, so that parameters do not matter.
  const std::string_view type = mediaType(contentType);
  if (type == "text/plain") return layoutText;
  if (contentType.starts_with("text/html")) return layoutHtml;
  if (type == "text/markdown") return layoutMarkdown;
  if (type == "text/gemini") return layoutGemini;
  if (type == "text/gopher") return layoutGopher;
  // The very end of the URL: a query or fragment after the extension hides it.
  if (url.ends_with(".txt")) return layoutText;
  if (url.ends_with(".html")) return layoutHtml;
  if (url.ends_with(".md")) return layoutMarkdown;
  if (url.ends_with(".gmi")) return layoutGemini;
  if (url.ends_with(".gopher")) return layoutGopher;
  if (type.starts_with("text/")) return layoutText;
  return nullptr;
}

void layOutPage(const PageLayoutRequest& page, FlatDocument& doc) {
  doc.reset();
  const LayoutEntry layout = chooseLayout(page.contentType, page.url);
  // Plain text is the one layout with a setting of its own.
  constexpr LayoutEntry plainText = layoutText;
  if (layout == plainText)
    layoutText(page.body, page.area, doc, page.plainTextWrap);
  else if (layout != nullptr)
    layout(page.body, page.area, doc);
  storeUrlAndTitle(doc, page.url);
}

bool urlFragment(std::string_view url, std::string& fragment) {
  if (url.empty()) return false;
  CURLU* handle = curl_url();
  if (handle == nullptr) return false;
  const std::string text(url);  // libcurl wants a terminated string
  bool found = false;
  char* part = nullptr;
  if (curl_url_set(handle, CURLUPART_URL, text.c_str(), 0) == CURLUE_OK &&
      curl_url_get(handle, CURLUPART_FRAGMENT, &part, 0) == CURLUE_OK && part != nullptr) {
    fragment = part;
    found = true;
  }
  curl_free(part);
  curl_url_cleanup(handle);
  return found;
}

void scrollToAnchor(const FlatDocument& doc, std::string_view fragment, RectT<int>& view) {
  for (uint64_t i = 0; i < doc.links.count; ++i) {
    const Link& link = doc.links.items[i];
    if (link.name != fragment) continue;
    if (link.start < doc.text.count) view.y = static_cast<int>(doc.lineOf(link.start));
    return;
  }
}

}  // namespace velloran
