#include "ui/relayout.h"

#include <string>

#include "document/layout_dispatch.h"
#include "net/response.h"
#include "ui/ui_state.h"

namespace velloran {

void relayout() {
  if (!relayoutPending) return;
  relayoutPending = false;
  selectedLink = -1;
  findMark = FindMark{};
  redrawPending = true;

  // The wrap setting is read here, so a toggle shows at the next layout.
  layOutPage({response.contentType, response.url, response.body, viewport,
              wrapPlainText ? PlainTextWrap::Hard : PlainTextWrap::Off},
             document);

  std::string fragment;
  if (urlFragment(document.url, fragment)) scrollToAnchor(document, fragment, viewport);
  redrawPending = true;
}

}  // namespace velloran
