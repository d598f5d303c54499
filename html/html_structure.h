#pragma once

#include <string_view>

#include "html/html_layout_state.h"
#include "html/html_tokenizer.h"

namespace velloran {

// The element stack. Errors are HtmlParserExceptions without a position:
// the tokenizer adds the position of the message being handled.
void pushElement(HtmlLayoutState& state, std::string_view name);
void popElement(HtmlLayoutState& state, std::string_view name);
std::string_view currentElement(const HtmlLayoutState& state);
std::string_view parentElement(const HtmlLayoutState& state);

// The tokenizer's sink: push, the innermost element's action, then the
// structure step for the message kind.
void handleMessage(HtmlLayoutState& state, const Message& message);

// The document-structure rules, run as the action of these elements.
void applyHtmlRule(HtmlLayoutState& state, const Message& message);
void applyHeadRule(HtmlLayoutState& state, const Message& message);
void applyTitleRule(HtmlLayoutState& state, const Message& message);
void applyBodyRule(HtmlLayoutState& state, const Message& message);
void applySvgRule(HtmlLayoutState& state, const Message& message);

}  // namespace velloran
