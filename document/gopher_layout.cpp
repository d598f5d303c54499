#include <string>
#include <string_view>

#include "document/layout_lines.h"
#include "document/layouts.h"

namespace velloran {

namespace {

struct MenuItem {
  char type;
  std::string_view display;
  std::string_view selector;
  std::string_view host;
  std::string_view port;  // the rest of the line, further TABs included
};

// The item type is the first byte even when it is a TAB: only the TABs
// after it separate fields.
bool splitMenuItem(std::string_view line, MenuItem& item) {
  if (line.empty()) return false;
  const std::string_view fields = line.substr(1);
  const size_t tab1 = fields.find('\t');
  if (tab1 == std::string_view::npos) return false;
  const size_t tab2 = fields.find('\t', tab1 + 1);
  if (tab2 == std::string_view::npos) return false;
  const size_t tab3 = fields.find('\t', tab2 + 1);
  if (tab3 == std::string_view::npos) return false;
  item.type = line[0];
  item.display = fields.substr(0, tab1);
  item.selector = fields.substr(tab1 + 1, tab2 - tab1 - 1);
  item.host = fields.substr(tab2 + 1, tab3 - tab2 - 1);
  item.port = fields.substr(tab3 + 1);
  return true;
}

// The type travels in the path, where the Gopher client reads it back. No
// part is escaped: the link keeps the server's bytes.
void buildUrl(const MenuItem& item, std::string& url) {
  url.assign("gopher://");
  url.append(item.host);
  url.push_back(':');
  url.append(item.port);
  url.push_back('/');
  url.push_back(item.type);
  url.append(item.selector);
}

void layoutLine(LineWriter& writer, FlatDocument& doc, std::string_view line, std::string& url) {
  if (line == ".") return;  // the menu's end mark
  if (line.empty()) {
    writer.endLine();
    return;
  }
  MenuItem item;
  if (!splitMenuItem(line, item)) {
    writeUnwrapped(writer, line);
    writer.endLine();
    return;
  }
  if (item.type == 'i' || item.type == '3') {
    writeUnwrapped(writer, item.display);
    writer.endLine();
    return;
  }
  const uint64_t start = doc.text.count;
  writeUnwrapped(writer, item.display);
  const uint64_t end = doc.text.count;
  writer.endLine();
  buildUrl(item, url);
  doc.addLink(start, end, url, {});
}

}  // namespace

void layoutGopher(std::string_view content, RectT<int> area, FlatDocument& doc) {
  try {
    LineWriter writer(doc.text, area);
    std::string url;  // reused for every item, so it grows rarely
    std::string_view rest = content;
    std::string_view line;
    while (nextLine(rest, line)) layoutLine(writer, doc, line, url);
    doc.bounds = {0, 0, area.w, writer.line};
  } catch (const OutOfMemoryException& e) {
    doc.showError(U"Error parsing Gopher content:\n", e.what(), area);
  }
}

}  // namespace velloran
