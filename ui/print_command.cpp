// What each `print` subcommand copies from the page into out.txt.
#include <string>

#include "document/flat_document.h"
#include "net/response.h"
#include "ui/commands.h"
#include "ui/list_file.h"
#include "ui/navigation.h"
#include "ui/render.h"
#include "ui/selection.h"
#include "ui/view_geometry.h"

namespace velloran {
namespace {

// Clamps end to the text's length and gives an empty view when start is not before the clamped
// end: with 10 code points, the range 8 to 20 yields the 2 code points from 8.
std::u32string_view textRange(uint64_t start, uint64_t end) {
  const uint64_t n = document.text.count;
  end = end < n ? end : n;
  if (start >= end) return {};
  return {document.text.items + start, end - start};
}

// The one-line prints: a line break or an escape sequence from the page
// must not become a second line of out.txt, nor act on a terminal.
std::string urlLine(std::string_view url) {
  std::string out;
  appendRecordUrl(url, out);
  return out;
}

// With no link selected the URL stays empty and still goes through urlLine.
std::string selectedLinkLine() {
  std::string url;
  if (linkIsSelected()) selectedLinkUrl(url);
  return urlLine(url);
}

// A selected link wins over the page; otherwise a record of the page URL, carrying the title only
// when it is not empty and differs from the URL. A page without a URL gives an empty string.
std::string bookmarkText() {
  if (linkIsSelected()) return selectedLinkLine();
  std::string out;
  if (!document.url.empty()) {
    const bool distinctTitle = !document.title.empty() && document.title != document.url;
    appendListRecord(document.url, RecordKey::Url,
                     distinctTitle ? document.title : std::string_view{}, out);
  }
  return out;
}

// One line per heading, in table order; textRange clamps a heading range that runs past the text.
std::string headingsText() {
  std::string out;
  for (uint64_t k = 0; k < document.headings.count; ++k) {
    const Heading& heading = document.headings.items[k];
    appendUtf8(textRange(heading.start, heading.end), out);
    out += '\n';
  }
  return out;
}

// Two lines per link, the name and then the URL, appended as stored, without the record encoding
// the one-line prints use.
std::string linksText() {
  std::string out;
  for (uint64_t k = 0; k < document.links.count; ++k) {
    const Link& link = document.links.items[k];
    out.append(link.name);
    out += '\n';
    out.append(link.url);
    out += '\n';
  }
  return out;
}

}  // namespace

// Walks the text keeping a column and a line, the way the frame lays it out. The first cell near
// the viewport opens the range and the first later cell that is not near closes it. Newlines are
// never tested, so those inside the range are kept. When no cell is near, the result is empty;
// when the range never closes, it runs to the end of the text.
std::string screenText() {
  const uint64_t n = document.text.count;
  int64_t x = 0;
  int64_t y = 0;
  bool started = false;
  uint64_t from = 0;
  uint64_t to = n;
  for (uint64_t i = 0; i < n; ++i) {
    if (document.text.items[i] == U'\n') {
      ++y;
      x = 0;
      continue;
    }
    const bool near = cellNearViewport(x, y);
    if (!started && near) {
      started = true;
      from = i;
    } else if (started && !near) {
      to = i;
      break;
    }
    ++x;
  }
  std::string out;
  if (started) appendUtf8(textRange(from, to), out);
  return out;
}

bool isPrintSubcommand(std::string_view s) {
  constexpr std::string_view kNames[] = {"bookmark", "headings", "toc",   "content",  "history",
                                         "link",     "page",     "links", "response", "screen",
                                         "title",    "url",      "clean", "clear"};
  for (std::string_view name : kNames)
    if (s == name) return true;
  // Only "text " followed by anything is accepted; a bare "text" is not.
  return s.size() >= 5 && s.substr(0, 5) == "text ";
}

std::string printText(std::string_view s) {
  if (s == "bookmark") return bookmarkText();
  if (s == "headings" || s == "toc") return headingsText();
  // "content" is the body view, while "response" below copies the whole data area.
  if (s == "content") return std::string(response.body);
  if (s == "history") {
    std::string out;
    historyListing(out);
    return out;
  }
  if (s == "link") return selectedLinkLine();
  if (s == "page") {
    std::string out;
    appendUtf8(textRange(0, document.text.count), out);
    return out;
  }
  if (s == "links") return linksText();
  if (s == "response") return std::string(response.data.buffer, response.data.length);
  if (s == "screen") return screenText();
  // The rest after "text " is returned as typed: "text hi" gives "hi".
  if (s.size() >= 5 && s.substr(0, 5) == "text ") return std::string(s.substr(5));
  if (s == "title") {
    std::string out;
    appendRecordText(document.title, out);
    return out;
  }
  if (s == "url") return urlLine(document.url);
  // Unknown names give an empty string.
  return {};
}

}  // namespace velloran
