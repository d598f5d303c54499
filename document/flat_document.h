#pragma once

#include <cstdint>
#include <string_view>

#include "core/arena.h"
#include "document/rect.h"

namespace velloran {

struct Heading {
  uint64_t start;
  uint64_t end;
  int32_t level;
};

struct Link {
  uint64_t start;
  uint64_t end;
  std::string_view url;   // as written in the source, unresolved
  std::string_view name;  // HTML anchor name; empty elsewhere
};

// The laid-out page: one flat, pre-wrapped text with its heading and link
// tables. Every view points into `strings` and dies at the next reset().
class FlatDocument {
 public:
  static constexpr uint64_t kTextCapacity = 250'000;
  static constexpr uint64_t kHeadingCapacity = 1'000;
  static constexpr uint64_t kLinkCapacity = 1'000;
  static constexpr uint64_t kStringCapacity = 100'000;

  RectT<int> bounds{0, 0, 0, 0};
  FixedArray<char32_t> text{kTextCapacity};
  FixedTable<Heading> headings{kHeadingCapacity};
  FixedTable<Link> links{kLinkCapacity};
  StringPool strings{kStringCapacity};
  std::string_view url;
  std::string_view title;

  void addLink(uint64_t start, uint64_t end, std::string_view linkUrl, std::string_view name);
  void addHeading(uint64_t start, uint64_t end, int32_t level);
  void reset();
  // `intro` ends with U+000A; each byte of `message` becomes one code point.
  void showError(std::u32string_view intro, const char* message, RectT<int> area);
  // Number of line breaks before `index`: the line the position is shown on.
  uint64_t lineOf(uint64_t index) const;
};

// The one document of the program (defined with the other arena buffers).
extern FlatDocument document;

}  // namespace velloran
