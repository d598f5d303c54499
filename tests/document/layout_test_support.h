#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/utf8.h"
#include "document/flat_document.h"
#include "document/layout_dispatch.h"
#include "document/layouts.h"

namespace velloran::testing {

// A link or heading as the text it covers, so a table row shows its range.
struct LinkSpan {
  std::string covered;
  std::string url;
  bool operator==(const LinkSpan&) const = default;
};

struct HeadingSpan {
  std::string covered;
  int level;
  bool operator==(const HeadingSpan&) const = default;
};

inline void PrintTo(const LinkSpan& s, std::ostream* os) {
  *os << "{\"" << s.covered << "\" -> \"" << s.url << "\"}";
}
inline void PrintTo(const HeadingSpan& s, std::ostream* os) {
  *os << "{\"" << s.covered << "\" level " << s.level << "}";
}

// The document text between two indices, as UTF-8.
inline std::string textBetween(const FlatDocument& doc, uint64_t start, uint64_t end) {
  std::string out;
  for (uint64_t i = start; i < end && i < doc.text.count; ++i) utf8Append(doc.text.items[i], out);
  return out;
}

inline std::string textOf(const FlatDocument& doc) { return textBetween(doc, 0, doc.text.count); }

inline std::u32string codePointsOf(const FlatDocument& doc) {
  return std::u32string(doc.text.items, doc.text.items + doc.text.count);
}

inline std::vector<LinkSpan> linksOf(const FlatDocument& doc) {
  std::vector<LinkSpan> out;
  for (uint64_t i = 0; i < doc.links.count; ++i) {
    const Link& link = doc.links.items[i];
    EXPECT_LE(link.start, link.end);
    out.push_back({textBetween(doc, link.start, link.end), std::string(link.url)});
  }
  return out;
}

inline std::vector<HeadingSpan> headingsOf(const FlatDocument& doc) {
  std::vector<HeadingSpan> out;
  for (uint64_t i = 0; i < doc.headings.count; ++i) {
    const Heading& h = doc.headings.items[i];
    out.push_back({textBetween(doc, h.start, h.end), h.level});
  }
  return out;
}

inline uint64_t lineBreaks(const FlatDocument& doc) {
  uint64_t n = 0;
  for (uint64_t i = 0; i < doc.text.count; ++i) n += doc.text.items[i] == U'\n';
  return n;
}

// One row of a layout table: the input laid out at `width` must give this
// text, these links and these headings.
struct LayoutCase {
  const char* name;
  std::string input;
  int width;
  std::string text;
  std::vector<LinkSpan> links = {};
  std::vector<HeadingSpan> headings = {};
};

// Lays `input` out into the global document, as the dispatch would after a
// reset.
inline void layOut(LayoutEntry layout, std::string_view input, RectT<int> area) {
  document.reset();
  layout(input, area, document);
}

inline void checkLayout(LayoutEntry layout, const LayoutCase& c) {
  SCOPED_TRACE(c.name);
  layOut(layout, c.input, {0, 0, c.width, 24});
  EXPECT_EQ(textOf(document), c.text);
  EXPECT_EQ(linksOf(document), c.links);
  EXPECT_EQ(headingsOf(document), c.headings);
  // A finished layout is as wide as its area and as high as its lines.
  EXPECT_EQ(document.bounds.x, 0);
  EXPECT_EQ(document.bounds.y, 0);
  EXPECT_EQ(document.bounds.w, c.width);
  EXPECT_EQ(static_cast<uint64_t>(document.bounds.h), lineBreaks(document));
}

// A failed layout leaves only its error text: the intro, then the message.
inline void expectErrorText(std::string_view intro, std::string_view message, RectT<int> area) {
  EXPECT_EQ(textOf(document), std::string(intro) + std::string(message));
  EXPECT_EQ(document.links.count, 0u);
  EXPECT_EQ(document.headings.count, 0u);
  EXPECT_EQ(document.bounds.w, area.w);
  EXPECT_EQ(document.bounds.h, area.h);
}

// Pages of four kinds and the text they lay out to: the type decides first,
// then, for application/octet-stream, the URL's extension; a type without a
// layout gives an empty page.
struct DispatchCase {
  const char* contentType;
  const char* url;
  const char* body;
  const char* text;
};

inline const std::vector<DispatchCase>& dispatchCases() {
  static const std::vector<DispatchCase> cases = {
      {"text/plain; charset=utf-8", "http://h/a.txt", "# x", "# x\n"},
      {"application/octet-stream", "http://h/a.md", "[a](u)", "a\n"},
      {"text/gopher", "gopher://h/1/", "iHi\t\th\t1", "Hi\n"},
      {"application/json", "http://h/a.json", "{}", ""},
  };
  return cases;
}

}  // namespace velloran::testing
