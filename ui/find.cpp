// Find-in-page: f, F and F3, and Enter on a "/" prompt.
#include "ui/find.h"

#include <algorithm>
#include <vector>

#include "core/errors.h"
#include "core/utf8.h"
#include "document/flat_document.h"
#include "ui/line_index.h"
#include "ui/render.h"
#include "ui/selection.h"
#include "ui/view_geometry.h"

namespace velloran {
namespace {

// Only ASCII letters match regardless of case.
char32_t fold(char32_t c) { return c >= U'A' && c <= U'Z' ? c + (U'a' - U'A') : c; }

// The byte count is an upper bound on the number of code points.
std::vector<char32_t> foldedCodePoints(std::string_view pattern) {
  std::vector<char32_t> out;
  out.reserve(pattern.size());
  const char* p = pattern.data();
  const char* end = p + pattern.size();
  while (p < end) {
    char32_t c;
    p = utf8Decode(p, end, &c);
    out.push_back(fold(c));
  }
  return out;
}

// Knuth-Morris-Pratt, so that a search costs one pass over the text whatever
// the pattern: codePointAt(q) gives the q-th code point of the run searched.
// Returns the position at which the first match ends, or -1.
template <typename CodePointAt>
int64_t firstMatchEnd(const std::vector<char32_t>& pattern, uint64_t runLength,
                      CodePointAt codePointAt) {
  const size_t e = pattern.size();
  // fallback[i] is the length of the longest proper prefix of the pattern that is also a suffix of
  // pattern[0..i]. For "abab" it is 0,0,1,2.
  std::vector<size_t> fallback(e, 0);
  for (size_t i = 1, k = 0; i < e; ++i) {
    while (k > 0 && pattern[i] != pattern[k]) k = fallback[k - 1];
    if (pattern[i] == pattern[k]) ++k;
    fallback[i] = k;
  }
  size_t matched = 0;
  for (uint64_t q = 0; q < runLength; ++q) {
    const char32_t c = fold(codePointAt(q));
    while (matched > 0 && pattern[matched] != c) matched = fallback[matched - 1];
    // This needs a non-empty pattern, since it reads pattern[0]. searchDocument handles the empty
    // pattern before calling. matched stays below e here because the function returns as soon as
    // matched reaches e.
    if (pattern[matched] == c) ++matched;
    // q is the index of the last code point of the match, not one past it.
    if (matched == e) return static_cast<int64_t>(q);
  }
  return -1;
}

int64_t cellIndexAt(const LineIndex& lines, int32_t column, int32_t line) {
  if (column < 0 || line < 0 || static_cast<uint64_t>(line) >= lineCount(lines)) return -1;
  if (!cellNearViewport(column, line)) return -1;
  const uint64_t index = lines.starts[line] + static_cast<uint64_t>(column);
  // A column past the end of its line gives -1.
  return index < lineEnd(lines, line) ? static_cast<int64_t>(index) : -1;
}

}  // namespace

std::optional<FindMark> searchDocument(std::string_view pattern, uint64_t start, bool backward) {
  const uint64_t n = document.text.count;
  if (n == 0) return std::nullopt;
  const std::vector<char32_t> folded = foldedCodePoints(pattern);
  const uint64_t e = folded.size();
  const char32_t* text = document.text.items;
  if (e == 0) {
    // An empty pattern matches as a zero-length mark at start, clamped to n. Going backward from
    // past the end gives {n, n}.
    if (!backward && start >= n) return std::nullopt;
    const uint64_t p = std::min(start, n);
    return FindMark{p, p};
  }
  if (n < e) return std::nullopt;
  if (!backward) {
    if (start >= n || n - start < e) return std::nullopt;
    const int64_t end =
        firstMatchEnd(folded, n - start, [&](uint64_t q) { return text[start + q]; });
    if (end < 0) return std::nullopt;
    // For example, start 10, e 3 and end 4 put the match over text[12..14], giving the mark {12,
    // 15}.
    const uint64_t p = start + static_cast<uint64_t>(end) + 1 - e;
    return FindMark{p, p + e};
  }
  // Backward: the forward search of the reversed pattern over the reversed
  // text, from the last code point a match at `start` could cover.
  const uint64_t last = std::min(start, n - e) + e - 1;
  const std::vector<char32_t> reversed(folded.rbegin(), folded.rend());
  const int64_t end = firstMatchEnd(reversed, last + 1, [&](uint64_t q) { return text[last - q]; });
  if (end < 0) return std::nullopt;
  // In the reversed run, the matched code point at q is text[last - q], the first code point of
  // the match in forward order.
  const uint64_t p = last - static_cast<uint64_t>(end);
  return FindMark{p, p + e};
}

int64_t cellIndexAt(int32_t column, int32_t line) {
  return cellIndexAt(documentLineIndex(), column, line);
}

void findNext(std::string_view pattern, bool backward) {
  // A new pattern drops the old mark and stored text. An empty pattern ends the search with
  // nothing found and nothing shown.
  if (pattern != searchText.view()) {
    findMark = {};
    redrawPending = true;
    searchText.clear();
    if (pattern.empty()) return;
    // A pattern of kSearchTextCapacity bytes or more throws instead of being truncated.
    if (pattern.size() >= kSearchTextCapacity) throw OutOfMemoryException();
    searchText.append(pattern);
  }
  if (searchText.length == 0) return;

  const LineIndex& lines = documentLineIndex();
  const auto n = static_cast<int64_t>(document.text.count);
  int64_t s;
  // With no mark, the search starts from the selected link. Otherwise it starts from the first
  // cell of the view's top row, or of row y + h when going backward.
  if (findMark.start == findMark.end) {
    if (linkIsSelected())
      s = static_cast<int64_t>(selectedLinkRecord().start);
    else if (backward)
      s = cellIndexAt(lines, viewport.x, viewport.y + viewport.h);
    else
      s = cellIndexAt(lines, viewport.x, viewport.y);
  } else if (!backward) {
    // Starting one past the mark's start keeps the current match from being found again.
    s = static_cast<int64_t>(findMark.start) + 1;
  } else {
    // Going backward from index 0 wraps to the last index.
    s = findMark.start == 0 ? n - 1 : static_cast<int64_t>(findMark.start) - 1;
  }
  // A -1 from cellIndexAt, or any index out of range, falls back to the far end for the direction
  // searched.
  if (s < 0 || s >= n) s = backward ? n - 1 : 0;

  std::optional<FindMark> match;
  if (n > 0) {
    match = searchDocument(searchText.view(), static_cast<uint64_t>(s), backward);
    // The second search runs from the far end of the text and may find the same match again.
    if (!match)  // wrap around
      match =
          searchDocument(searchText.view(), backward ? static_cast<uint64_t>(n - 1) : 0, backward);
  }
  if (!match) {
    findMark = {};
    showStatusMessage("Not found: " + std::string(searchText.view()));
  } else {
    findMark = *match;
    // A match replaces any link selection, so only one of the two is highlighted.
    selectedLink = -1;
    scrollToShow(lines, findMark.start);
  }
  redrawPending = true;
}

}  // namespace velloran
