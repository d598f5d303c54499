#include "html/html_structure.h"

#include <string>

#include "html/html_element_actions.h"
#include "html/html_elements.h"

namespace velloran {

namespace {

std::string quoted(std::string_view name) { return "'" + std::string(name) + "'"; }

void requireHtmlParent(const HtmlLayoutState& state) {
  const std::string_view parent = parentElement(state);
  if (parent != "html")
    throw HtmlParserException("parent expected: 'html' actual: " + quoted(parent));
}

inline bool isTitleBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Each text run of the title replaces the one before it; character
// references are kept as written. A title is one line: every run of blanks,
// line breaks included, becomes one space, so that a title cannot pass for
// a second record in the files it is saved to.
void captureTitle(HtmlLayoutState& state, std::string_view text) {
  std::string title;
  bool blank = false;
  for (char c : text) {
    if (isTitleBlank(c)) {
      blank = true;
      continue;
    }
    if (blank && !title.empty()) title += ' ';
    blank = false;
    title += c;
  }
  state.document.title = state.document.strings.store(title);
}

}  // namespace

void pushElement(HtmlLayoutState& state, std::string_view name) {
  if (state.elementCount == HtmlLayoutState::kStackCapacity)
    throw HtmlParserException("Parser state limit reached");
  state.elementStack[state.elementCount] = name;
  state.elementKinds[state.elementCount] = classifyElement(name);
  ++state.elementCount;
}

void popElement(HtmlLayoutState& state, std::string_view name) {
  // A stray end tag is bad input like any other, so it gets the parse-error
  // page with its position rather than escaping the layout.
  if (state.elementCount == 0) throw HtmlParserException("unexpected end tag: " + quoted(name));
  const std::string_view current = currentElement(state);
  if (current != name)
    throw HtmlParserException("end tag expected: " + quoted(current) + " actual: " + quoted(name));
  --state.elementCount;
}

std::string_view currentElement(const HtmlLayoutState& state) {
  return state.elementCount > 0 ? state.elementStack[state.elementCount - 1] : std::string_view{};
}

std::string_view parentElement(const HtmlLayoutState& state) {
  return state.elementCount > 1 ? state.elementStack[state.elementCount - 2] : std::string_view{};
}

void handleMessage(HtmlLayoutState& state, const Message& message) {
  if (message.kind == MessageKind::StartTag) {
    pushElement(state, message.data);
    state.atElementStart = true;
  }
  // Text outside every element is dropped.
  if (state.elementCount > 0) runElementAction(state, message);
  switch (message.kind) {
    case MessageKind::StartTagEnd:
      if (state.svgDepth == 0 && isVoidElement(message.data)) popElement(state, message.data);
      break;
    case MessageKind::SelfClosingTag:
      // Inside svg, "/>" closes any element.
      if (state.svgDepth != 0) {
        popElement(state, message.data);
      } else if (!isVoidElement(message.data)) {
        throw HtmlParserException(quoted(message.data) + " is not a void element");
      }
      break;
    case MessageKind::EndTag:
      if (isVoidElement(message.data))
        throw HtmlParserException(std::string(message.data) +
                                  " is a void element and must not have an end tag");
      popElement(state, message.data);
      break;
    case MessageKind::StartTag:
    case MessageKind::Attribute:
    case MessageKind::Text:
      break;
  }
}

void applyHtmlRule(HtmlLayoutState& state, const Message& message) {
  if (message.kind == MessageKind::StartTag) state.htmlSeen = true;
}

void applyHeadRule(HtmlLayoutState& state, const Message& message) {
  if (!state.htmlSeen) throw HtmlParserException("no html tag");
  requireHtmlParent(state);
  if (message.kind == MessageKind::StartTag) state.headSeen = true;
}

void applyTitleRule(HtmlLayoutState& state, const Message& message) {
  if (!state.htmlSeen) throw HtmlParserException("no html tag");
  if (!state.headSeen) throw HtmlParserException("no head tag");
  // A title elsewhere (inside svg, say) is not the document's title.
  if (parentElement(state) != "head") return;
  if (message.kind == MessageKind::StartTag) {
    if (state.titleSeen) throw HtmlParserException("title encountered twice");
    state.titleSeen = true;
  } else if (message.kind == MessageKind::Text) {
    captureTitle(state, message.data);
  }
}

void applyBodyRule(HtmlLayoutState& state, const Message&) {
  if (!state.htmlSeen) throw HtmlParserException("no html tag");
  if (!state.headSeen) throw HtmlParserException("no head tag");
  if (!state.titleSeen) throw HtmlParserException("no title tag");
  requireHtmlParent(state);
}

void applySvgRule(HtmlLayoutState& state, const Message& message) {
  if (message.kind == MessageKind::StartTag) {
    ++state.svgDepth;
  } else if ((message.kind == MessageKind::SelfClosingTag || message.kind == MessageKind::EndTag) &&
             state.svgDepth > 0) {
    --state.svgDepth;
  }
}

}  // namespace velloran
