#include <functional>
#include <string>

#include "document/layouts.h"
#include "html/html_layout_state.h"
#include "html/html_structure.h"
#include "html/html_tokenizer.h"

namespace velloran {

void layoutHtml(std::string_view html, RectT<int> area, FlatDocument& document) {
  HtmlLayoutState state(document, area);
  // Both callables capture a single reference, so they fit std::function's
  // inline buffer: building them allocates nothing, and neither does a call.
  const std::function<void(const Message&)> handler = [&state](const Message& message) {
    handleMessage(state, message);
  };
  HtmlTokenizer tokenizer(html, [&handler](Message message) { handler(message); });
  const bool parsed = tokenizer.run();
  if (parsed && state.elementCount == 0) {
    // One more than the line breaks: the text after the last break is a line.
    document.bounds = {0, 0, area.w, state.writer.line + 1};
    return;
  }
  const std::string error =
      parsed ? "end tag expected: '" + std::string(currentElement(state)) + "' at end of document"
             : tokenizer.errorMessage();
  document.showError(U"Error parsing HTML content:\n", error.c_str(), area);
}

}  // namespace velloran
