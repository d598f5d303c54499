/*
 * Fills and clears the page's fixed-size text, heading and link tables, and counts line breaks for
 * a text position. Overflowing a table throws OutOfMemoryException. showError replaces the whole
 * page with an error message.
 */
#include "document/flat_document.h"

namespace velloran {

// The limit texts state the real table sizes.
void FlatDocument::addLink(uint64_t start, uint64_t end, std::string_view linkUrl,
                           std::string_view name) {
  // Checked before anything is written, so a full table keeps its old entries unchanged.
  if (links.count >= links.capacity) throw OutOfMemoryException("Link limit reached (1000)");
  Link& link = links.items[links.count];
  link.start = start;
  link.end = end;
  link.url = strings.store(linkUrl);
  link.name = strings.store(name);
  // The count rises only after both strings are stored, so a store call that throws leaves no
  // half-filled entry counted.
  ++links.count;
}

void FlatDocument::addHeading(uint64_t start, uint64_t end, int32_t level) {
  if (headings.count >= headings.capacity)
    throw OutOfMemoryException("Heading limit reached (1000)");
  headings.items[headings.count++] = Heading{start, end, level};
}

void FlatDocument::reset() {
  bounds = {0, 0, 0, 0};
  text.count = 0;
  strings.length = 0;
  url = {};
  title = {};
  headings.count = 0;
  links.count = 0;
}

void FlatDocument::showError(std::u32string_view intro, const char* message, RectT<int> area) {
  // A full text is the one limit a long page meets; say which, in words.
  if (text.count >= text.capacity)
    message = "Page too long to lay out (the limit is 250,000 characters)";
  reset();
  for (char32_t c : intro) text.push(c);
  for (const char* p = message; *p != '\0'; ++p) text.push(static_cast<unsigned char>(*p));
  bounds = {0, 0, area.w, area.h};
}

uint64_t FlatDocument::lineOf(uint64_t index) const {
  uint64_t lines = 0;
  const uint64_t end = index < text.count ? index : text.count;
  for (uint64_t i = 0; i < end; ++i) lines += text.items[i] == U'\n';
  return lines;
}

}  // namespace velloran
