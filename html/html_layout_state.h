#pragma once

#include <cstdint>
#include <string_view>

#include "document/flat_document.h"
#include "document/line_writer.h"
#include "document/rect.h"

namespace velloran {

// What an element does in the layout, decided once when it is pushed so
// that each message needs no name comparison.
enum class ElementKind : uint8_t {
  Other,  // no action of its own: its text flows (or stays preformatted)
  A,
  Blockquote,
  Body,
  Br,
  Dd,
  Dl,
  Dt,
  Heading,  // h1 to h6
  Head,
  Html,
  Hr,
  Img,
  Li,
  Ol,
  Ul,
  P,
  Pre,
  Title,
  Svg,
  Block,  // a name of the block table without an action of its own
};

ElementKind classifyElement(std::string_view name);

// Everything one HTML layout works on; it lives for one layoutHtml call and
// every view points into the HTML input.
struct HtmlLayoutState {
  static constexpr uint32_t kStackCapacity = 20;

  LineWriter writer;
  FlatDocument& document;
  std::string_view elementStack[kStackCapacity];
  ElementKind elementKinds[kStackCapacity];
  uint32_t elementCount = 0;
  uint64_t linkStart = 0;
  std::string_view linkHref;
  std::string_view linkName;
  uint64_t headingStart = 0;
  int32_t headingLevel = 0;
  std::string_view imageSrc;
  std::string_view imageAlt;
  int32_t listDepth = 0;
  int32_t orderedCounter = 0;
  bool preformatted = false;
  int32_t svgDepth = 0;
  bool atElementStart = false;
  bool htmlSeen = false;
  bool headSeen = false;
  bool titleSeen = false;

  HtmlLayoutState(FlatDocument& doc, RectT<int> area) : writer(doc.text, area), document(doc) {}
};

}  // namespace velloran
