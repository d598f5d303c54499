#include <array>
#include <string_view>

#include "document/layout_lines.h"
#include "document/layouts.h"

namespace velloran {

namespace {

// Schemes in the order they are searched for; the order, not the position
// in the line, decides which URL is found next.
constexpr std::array<std::string_view, 5> kSchemes = {"http://", "https://", "gopher://",
                                                      "gophers://", "gemini://"};

constexpr std::array<bool, 256> makeUrlCharTable() {
  std::array<bool, 256> table{};
  for (int c = 'a'; c <= 'z'; ++c) table[c] = true;
  for (int c = 'A'; c <= 'Z'; ++c) table[c] = true;
  for (int c = '0'; c <= '9'; ++c) table[c] = true;
  for (char c : std::string_view("-_.~:@/?&=#%+[]!$()*,;"))
    table[static_cast<unsigned char>(c)] = true;
  return table;
}
constexpr std::array<bool, 256> kUrlChar = makeUrlCharTable();

// Finds the URLs of one line. The first occurrence of each scheme at or
// after the search position is cached, so a long line with many URLs is
// still searched in linear time.
class UrlFinder {
 public:
  explicit UrlFinder(std::string_view line) : line_(line) {
    for (size_t k = 0; k < kSchemes.size(); ++k) next_[k] = line_.find(kSchemes[k]);
  }

  // The next URL at or after `from`, as the byte range [start, end).
  bool find(size_t from, size_t& start, size_t& end) {
    size_t found = std::string_view::npos;
    for (size_t k = 0; k < kSchemes.size(); ++k) {
      if (next_[k] != std::string_view::npos && next_[k] < from)
        next_[k] = line_.find(kSchemes[k], from);
      if (found == std::string_view::npos) found = next_[k];
    }
    if (found == std::string_view::npos) return false;
    start = found;
    end = found;
    while (end < line_.size() && kUrlChar[static_cast<unsigned char>(line_[end])]) ++end;
    return true;
  }

 private:
  std::string_view line_;
  size_t next_[kSchemes.size()];
};

struct PendingLink {
  uint64_t start;
  uint64_t end;
  std::string_view url;
};

// One more than the link table holds: enough to reach the table's limit
// whatever it already contains.
using PendingLinks = std::array<PendingLink, FlatDocument::kLinkCapacity + 1>;

void layoutLine(LineWriter& writer, FlatDocument& doc, std::string_view line, bool hardWrap,
                PendingLinks& pending) {
  size_t pendingCount = 0;
  size_t written = 0;
  // Most lines hold no URL at all; one search settles that.
  if (line.find("://") != std::string_view::npos) {
    UrlFinder finder(line);
    size_t urlStart = 0;
    size_t urlEnd = 0;
    while (finder.find(written, urlStart, urlEnd)) {
      // Writing the line in pieces cut at the URL bounds gives the same text
      // as writing it whole: the bounds sit next to ASCII bytes, so no UTF-8
      // sequence is split.
      writer.appendPreformatted(line.substr(written, urlStart - written), hardWrap);
      const uint64_t start = doc.text.count;
      writer.appendPreformatted(line.substr(urlStart, urlEnd - urlStart), hardWrap);
      // A hard-wrap break right after the URL's last character is not part
      // of it; one inside it is.
      const uint64_t end = doc.text.count - (hardWrap && writer.column == 0 ? 1 : 0);
      if (pendingCount < pending.size())
        pending[pendingCount++] = {start, end, line.substr(urlStart, urlEnd - urlStart)};
      written = urlEnd;
    }
  }
  writer.appendPreformatted(line.substr(written), hardWrap);
  writer.endLine();
  // Links are added once the whole line is written, so a line that overflows
  // the text reports that before any full link table or string pool.
  for (size_t i = 0; i < pendingCount; ++i)
    doc.addLink(pending[i].start, pending[i].end, pending[i].url, {});
}

}  // namespace

void layoutText(std::string_view content, RectT<int> area, FlatDocument& doc) {
  layoutText(content, area, doc, PlainTextWrap::Off);
}

void layoutText(std::string_view content, RectT<int> area, FlatDocument& doc, PlainTextWrap wrap) {
  const bool hardWrap = wrap == PlainTextWrap::Hard;
  try {
    LineWriter writer(doc.text, area);
    PendingLinks pending;
    std::string_view rest = content;
    std::string_view line;
    while (nextLine(rest, line)) layoutLine(writer, doc, line, hardWrap, pending);
    doc.bounds = {0, 0, area.w, writer.line};
  } catch (const OutOfMemoryException& e) {
    doc.showError(U"Error parsing Text content:\n", e.what(), area);
  }
}

}  // namespace velloran
