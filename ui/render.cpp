// The frame: the visible lines of the document with link, selection and
// find-match attributes, the selected link's URL, and the window title.
#include "ui/render.h"

#include <algorithm>
#include <vector>

#include "core/char_width.h"
#include "core/terminal_text.h"
#include "document/flat_document.h"
#include "platform/terminal.h"
#include "ui/line_index.h"
#include "ui/selection.h"
#include "ui/ui_state.h"

namespace velloran {
namespace {

constexpr std::string_view kClearScreen = "\x1b[2J";
constexpr std::string_view kUnderlineOn = "\x1b[4m";
constexpr std::string_view kUnderlineOff = "\x1b[24m";
constexpr std::string_view kInverseOn = "\x1b[47m\x1b[30m";
// The terminal's own colours: a light terminal stays light after a highlight.
constexpr std::string_view kInverseOff = "\x1b[39m\x1b[49m";
constexpr std::string_view kResetAttributes = "\x1b[0m";
constexpr std::string_view kEraseLine = "\x1b[2K";

std::string pendingStatusMessage;

void appendCursorMove(int32_t row, std::string& out) {
  out += "\x1b[";
  out += std::to_string(row);
  out += ";0H";
}

// Rows stop short of the terminal's last column, counted in columns:
// running past it would wrap, and on the bottom row scroll the whole frame
// up.
size_t rowWidth() { return static_cast<size_t>(std::max(viewport.w, 0)); }

// Tells, index by index in increasing order, whether some link other than
// the selected one covers the index. Walking sorted starts and ends replaces
// a test of every link at every index.
class LinkCoverage {
 public:
  LinkCoverage() {
    starts_.clear();
    ends_.clear();
    for (uint64_t k = 0; k < document.links.count; ++k) {
      const Link& link = document.links.items[k];
      if (static_cast<int64_t>(k) == selectedLink || link.start >= link.end) continue;
      starts_.push_back(link.start);
      ends_.push_back(link.end);
    }
    std::sort(starts_.begin(), starts_.end());
    std::sort(ends_.begin(), ends_.end());
  }

  // Links that started at or before i, less those that ended at or before i:
  // with start < end for each, that is the count of ranges holding i.
  bool covers(uint64_t i) {
    while (nextStart_ < starts_.size() && starts_[nextStart_] <= i) ++nextStart_;
    while (nextEnd_ < ends_.size() && ends_[nextEnd_] <= i) ++nextEnd_;
    return nextStart_ > nextEnd_;
  }

 private:
  // Kept between frames so that drawing allocates nothing once warm.
  static inline std::vector<uint64_t> starts_;
  static inline std::vector<uint64_t> ends_;
  size_t nextStart_ = 0;
  size_t nextEnd_ = 0;
};

}  // namespace

void appendUtf8(std::u32string_view codePoints, std::string& out) {
  for (char32_t c : codePoints) utf8Append(c, out);
}

void moveCursor(int32_t row) { appendCursorMove(row, outputBuffer); }

void composeFrame(std::string& out) {
  out += kClearScreen;
  appendCursorMove(0, out);

  const int64_t top = viewport.y;
  const int64_t bottom = top + viewport.h;  // first line below the frame
  // Rows beyond the frame's height would only scroll an empty screen.
  const int64_t blankRows = std::min<int64_t>(-top, std::max(viewport.h, 0));
  for (int64_t row = 0; row < blankRows; ++row) out += "\r\n";

  LinkCoverage coverage;
  const bool selected = linkIsSelected();
  const Link* selectedRange = selected ? &document.links.items[selectedLink] : nullptr;
  bool underlined = false;
  bool highlighted = false;
  int64_t line = 0;
  int64_t column = 0;  // columns drawn on the current line
  bool cut = false;    // the rest of the current line is past the frame
  const auto rowColumns = static_cast<int64_t>(rowWidth());
  const char32_t* text = document.text.items;
  for (uint64_t i = 0; i < document.text.count; ++i) {
    const bool inLink = coverage.covers(i);
    const bool marked =
        (selectedRange != nullptr && selectedRange->start <= i && i < selectedRange->end) ||
        (findMark.start <= i && i < findMark.end);
    if (inLink != underlined) {
      out += inLink ? kUnderlineOn : kUnderlineOff;
      underlined = inLink;
    }
    if (marked != highlighted) {
      out += marked ? kInverseOn : kInverseOff;
      highlighted = marked;
    }
    const char32_t c = text[i];
    if (line >= bottom) break;
    if (line >= top) {
      if (c == U'\n') {
        out += "\r\n";
      } else if (!cut) {
        // A line wider than the frame (an unwrapped link line, a Gopher menu
        // or preformatted text) is cut at the frame's last column, so the
        // terminal never wraps it and the frame never grows past the screen.
        // Marks after the cut go with the character that did not fit.
        const int w = charWidth(c);
        if (column + w <= rowColumns) {
          appendVisibleCodePoint(c, out);
          column += w;
        } else {
          cut = true;
        }
      }
    }
    if (c == U'\n') {
      ++line;
      column = 0;
      cut = false;
    }
  }
  out += kResetAttributes;

  if (selected) {
    appendCursorMove(viewport.h, out);
    out += kEraseLine;
    out += kInverseOn;
    appendVisibleText(selectedRange->url, out, rowWidth());
    out += kInverseOff;
  }
}

void showStatusMessage(std::string_view message) { pendingStatusMessage.assign(message); }

void render() {
  outputBuffer.clear();
  redrawPending = false;
  composeFrame(outputBuffer);
  if (!pendingStatusMessage.empty()) {
    // The bottom row, which frames leave empty.
    appendCursorMove(viewport.h + 1, outputBuffer);
    outputBuffer += kEraseLine;
    appendVisibleText(pendingStatusMessage, outputBuffer, rowWidth());
    pendingStatusMessage.clear();
  }
  writeOutput(outputBuffer);
  outputBuffer.clear();
}

void updateTitle() {
  outputBuffer += "\x1b]0;Browser";
  if (!document.title.empty()) {
    outputBuffer += " - ";
    appendVisibleText(document.title, outputBuffer);
  }
  outputBuffer += "\x1b\\";
  writeOutput(outputBuffer);
  outputBuffer.clear();
}

void jumpToHeading(bool previous) {
  const FixedTable<Heading>& headings = document.headings;
  if (headings.count == 0) return;
  const LineIndex& lines = documentLineIndex();
  const uint64_t textLength = document.text.count;
  uint64_t top = 0;
  if (viewport.y >= 0 && static_cast<uint64_t>(viewport.y) < lineCount(lines) &&
      lines.starts[viewport.y] < textLength)
    top = lines.starts[viewport.y];
  const auto lineOfStart = [&](const Heading& h) -> int64_t {
    return h.start < textLength ? static_cast<int64_t>(lineOfIndex(lines, h.start)) : 0;
  };

  int64_t target = 0;
  if (!previous) {
    const Heading* next = nullptr;
    for (uint64_t k = 0; k < headings.count && next == nullptr; ++k)
      if (headings.items[k].start > top && headings.items[k].start < textLength)
        next = &headings.items[k];
    if (next == nullptr) return;
    target = lineOfStart(*next);
  } else {
    uint64_t k = 0;
    while (k < headings.count && headings.items[k].start < top) ++k;
    if (k == headings.count)
      target = lineOfStart(headings.items[headings.count - 1]);
    else if (k > 0)
      target = lineOfStart(headings.items[k - 1]);
  }
  if (target == viewport.y) return;
  selectedLink = -1;
  findMark = {};
  viewport.x = 0;
  viewport.y = static_cast<int32_t>(target);
  redrawPending = true;
}

}  // namespace velloran
