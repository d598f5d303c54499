/*
 * Builds the strings the HTML tests compare against. It turns spans of a FlatDocument's text into
 * UTF-8, and it lays out an HTML snippet into the shared global document after resetting it. It
 * also dumps the text followed by the numbered link URLs, and it forms the error page text.
 */
#include "tests/html/html_test_support.h"

#include "core/utf8.h"
#include "document/layouts.h"

namespace velloran::testing {

std::string utf8Of(const FlatDocument& doc, uint64_t start, uint64_t end) {
  std::string out;
  // The loop also stops at the text count, so an end past the text is clamped rather than read out
  // of range.
  for (uint64_t i = start; i < end && i < doc.text.count; ++i) utf8Append(doc.text.items[i], out);
  return out;
}

std::string layoutHtmlText(std::string_view html, int width) {
  document.reset();
  layoutHtml(html, RectT<int>{0, 0, width, kAreaHeight}, document);
  return utf8Of(document, 0, document.text.count);
}

std::string dumpDocument(const FlatDocument& doc) {
  std::string out = utf8Of(doc, 0, doc.text.count);
  if (!out.empty() && out.back() != '\n') out += '\n';
  if (doc.links.count > 0) {
    out += '\n';
    for (uint64_t i = 0; i < doc.links.count; ++i) {
      out += "[" + std::to_string(i + 1) + "] " + std::string(doc.links.items[i].url) + "\n";
    }
  }
  return out;
}

std::string errorPage(std::string_view message) {
  return "Error parsing HTML content:\n" + std::string(message);
}

}  // namespace velloran::testing
