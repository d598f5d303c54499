#pragma once

#include "html/html_layout_state.h"
#include "html/html_tokenizer.h"

namespace velloran {

// The layout action of the innermost open element for one message; the
// elements with a document-structure role run their checks here first.
void runElementAction(HtmlLayoutState& state, const Message& message);

}  // namespace velloran
