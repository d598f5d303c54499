#include <string_view>

#include "document/layout_lines.h"
#include "document/layouts.h"

namespace velloran {

namespace {

constexpr int kPreformattedIndent = 4;
constexpr int kListIndent = 2;

inline bool isBlank(char c) { return c == ' ' || c == '\t'; }

size_t skipBlanks(std::string_view line, size_t i) {
  while (i < line.size() && isBlank(line[i])) ++i;
  return i;
}

// "=>" URL, blanks, label: one unwrapped line showing the label (or the URL
// when there is none). The line break belongs to the link.
void layoutLinkLine(LineWriter& writer, FlatDocument& doc, std::string_view line) {
  size_t i = skipBlanks(line, 2);
  const size_t urlStart = i;
  while (i < line.size() && !isBlank(line[i])) ++i;
  const std::string_view url = line.substr(urlStart, i - urlStart);
  const std::string_view label = line.substr(skipBlanks(line, i));
  const uint64_t start = doc.text.count;
  writeUnwrapped(writer, label.empty() ? url : label);
  writer.endLine();
  doc.addLink(start, doc.text.count, url, {});
}

void layoutHeadingLine(LineWriter& writer, FlatDocument& doc, std::string_view line) {
  const uint64_t start = doc.text.count;
  writer.appendText(line);
  const uint64_t end = doc.text.count;
  writer.newLine();
  doc.addHeading(start, end, static_cast<int32_t>(countLeading(line, '#')));
}

// Lays out one line; returns the new state of the preformatted flag.
bool layoutLine(LineWriter& writer, FlatDocument& doc, std::string_view line, bool preformatted) {
  if (line.empty() && !preformatted) {
    writer.newLine();
  } else if (line.starts_with("```")) {
    // The fence's own text (an alt text) is not shown.
    preformatted = !preformatted;
    writer.indent = preformatted ? kPreformattedIndent : 0;
  } else if (preformatted) {
    for (int i = 0; i < writer.indent; ++i) writer.put(U' ');
    writeUnwrapped(writer, line);
    writer.endLine();
  } else if (line.starts_with("=>")) {
    layoutLinkLine(writer, doc, line);
  } else if (line.starts_with("> ")) {
    // The marker stays in the text; the prefix repeats it on wrapped lines.
    writer.prefix = "> ";
    writer.appendText(line);
    writer.prefix.clear();
    writer.newLine();
  } else if (line.starts_with("* ")) {
    writer.indent = kListIndent;
    writer.appendText(line);
    writer.indent = 0;
    writer.newLine();
  } else if (line.starts_with("#")) {
    layoutHeadingLine(writer, doc, line);
  } else {
    writer.appendText(line);
    writer.newLine();
  }
  return preformatted;
}

}  // namespace

void layoutGemini(std::string_view content, RectT<int> area, FlatDocument& doc) {
  try {
    LineWriter writer(doc.text, area);
    bool preformatted = false;
    std::string_view rest = content;
    std::string_view line;
    while (nextLine(rest, line)) preformatted = layoutLine(writer, doc, line, preformatted);
    doc.bounds = {0, 0, area.w, writer.line};
  } catch (const OutOfMemoryException& e) {
    doc.showError(U"Error parsing Gemini content:\n", e.what(), area);
  }
}

}  // namespace velloran
