/*
 * Runs the layout step for one tokenizer message, chosen by the kind of the innermost open
 * element, which was cached in state.elementKinds when that element was pushed. Anchors and images
 * gather their attributes into the shared HtmlLayoutState and emit one link when done: an anchor
 * at its end tag, an image at StartTagEnd. List items, definitions and blockquotes change
 * writer.indent or writer.prefix at their start tag and reset it at their end tag, so both tags of
 * each element must reach this dispatch.
 */
#include "html/html_element_actions.h"

#include <string_view>

#include "html/html_structure.h"
#include "html/html_text.h"

namespace velloran {

namespace {

using K = MessageKind;

// decimalDigits and the four-byte digits buffer handle at most three digits, so numbering stops
// here with a parser error instead of overflowing them.
constexpr int32_t kLargestListNumber = 999;
constexpr int kDefinitionIndent = 4;
constexpr int kBulletWidth = 2;  // "* "

// Valid for 0 to 999 only: 7 gives 1, 42 gives 2, and anything from 100 upward gives 3.
int decimalDigits(int32_t n) { return n < 10 ? 1 : n < 100 ? 2 : 3; }

// The kind of the element just below the top of the stack, or Other at the root; list items use it
// to tell an ol item from a ul item.
ElementKind parentKind(const HtmlLayoutState& state) {
  return state.elementCount > 1 ? state.elementKinds[state.elementCount - 2] : ElementKind::Other;
}

void anchor(HtmlLayoutState& state, const Message& m) {
  switch (m.kind) {
    case K::StartTag:
      // Cleared at each start tag, so an anchor without href or name does not reuse the previous
      // anchor's values.
      state.linkHref = {};
      state.linkName = {};
      state.linkStart = state.document.text.count;
      break;
    case K::Attribute:
      if (m.data == "href") state.linkHref = m.value;
      if (m.data == "name") state.linkName = m.value;
      break;
    case K::EndTag:
      // The link covers all text written between the tags. It may be empty when the anchor holds
      // no text.
      state.document.addLink(state.linkStart, state.document.text.count, state.linkHref,
                             state.linkName);
      break;
    case K::Text:
      layoutFlowingText(state, m.data);
      break;
    default:
      break;
  }
}

// The heading entry covers the "#" marks, the blank and the text.
void heading(HtmlLayoutState& state, const Message& m) {
  LineWriter& writer = state.writer;
  if (m.kind == K::StartTag) {
    // Only h1 to h6 are classified as Heading, so the digit after the "h" is 1 to 6.
    const int32_t level = m.data[1] - '0';
    writer.newLine();
    for (int32_t i = 0; i < level; ++i) writer.put(U'#');
    writer.put(U' ');
    state.headingLevel = level;
    // level marks plus one blank were just put, so the start steps back over them: for h2, "## "
    // is 3 characters and start is count - 3.
    state.headingStart = state.document.text.count - (level + 1);
  } else if (m.kind == K::EndTag) {
    // The level comes from the state because the end tag does not carry it.
    state.document.addHeading(state.headingStart, state.document.text.count, state.headingLevel);
    writer.newLine();
  } else if (m.kind == K::Text) {
    layoutFlowingText(state, m.data);
  }
}

// The rule's hyphens are area.w - 2; a narrower area gets the blank alone.
void horizontalRule(HtmlLayoutState& state) {
  LineWriter& writer = state.writer;
  writer.newLine();
  writer.put(U' ');
  // From 2 up to w - 1: with w = 80 that is one blank and 78 hyphens, 79 columns in all.
  for (int i = 2; i < writer.area.w; ++i) writer.put(U'-');
  writer.newLine();
}

// "[IMG" and "]" are put without a wrap test; only the alt text wraps, and
// only its first line is shown.
void image(HtmlLayoutState& state, const Message& m) {
  switch (m.kind) {
    case K::StartTag:
      // Reset so that a missing src or alt does not reuse the previous image's value.
      state.imageSrc = {};
      state.imageAlt = {};
      break;
    case K::Attribute:
      if (m.data == "src") state.imageSrc = m.value;
      if (m.data == "alt") state.imageAlt = m.value;
      break;
    // All attributes have arrived by StartTagEnd, and a void img is popped right after this action
    // runs, so this is its only chance to write.
    case K::StartTagEnd: {
      LineWriter& writer = state.writer;
      const uint64_t start = state.document.text.count;
      for (char32_t c : std::u32string_view(U"[IMG")) writer.put(c);
      if (!state.imageAlt.empty()) {
        writer.put(U':');
        std::string_view alt = state.imageAlt;
        writer.appendWords(alt);
      }
      writer.put(U']');
      // With no src attribute the link gets an empty URL view.
      state.document.addLink(start, state.document.text.count, state.imageSrc, {});
      break;
    }
    default:
      break;
  }
}

// One counter serves every "ol", so a nested list resets the outer one's
// numbering and the outer item's end tag takes off the width of the nested
// list's last number: that can leave the indent negative, which writes no
// blanks.
void listItem(HtmlLayoutState& state, const Message& m) {
  LineWriter& writer = state.writer;
  const ElementKind parent = parentKind(state);
  if (m.kind == K::StartTag) {
    if (parent == ElementKind::Ol) {
      // Incremented before printing, and list() resets it to 0, so the first item is numbered 1.
      ++state.orderedCounter;
      writer.newLine();
      if (state.orderedCounter > kLargestListNumber) throw HtmlParserException("");
      char digits[4];
      const int count = decimalDigits(state.orderedCounter);
      // Digits are filled from the right: 42 gives count 2, digits[1] = '2', then digits[0] = '4'.
      for (int i = count - 1, n = state.orderedCounter; i >= 0; --i, n /= 10)
        digits[i] = '0' + n % 10;
      for (int i = 0; i < count; ++i) writer.put(static_cast<char32_t>(digits[i]));
      writer.put(U'.');
      writer.put(U' ');
      // Continuation lines line up after the marker: "42. " adds 4 to the indent.
      writer.indent += count + 2;
    } else if (parent == ElementKind::Ul) {
      writer.newLine();
      writer.put(U'*');
      writer.put(U' ');
      writer.indent += kBulletWidth;
    }
  } else if (m.kind == K::EndTag) {
    if (parent == ElementKind::Ol) {
      // The width is computed again from the counter rather than stored; in a flat list the
      // counter is unchanged since the start tag, so item 10 adds 4 and takes off 4.
      writer.indent -= decimalDigits(state.orderedCounter) + 2;
    } else if (parent == ElementKind::Ul) {
      writer.indent -= kBulletWidth;
    }
  } else if (m.kind == K::Text) {
    layoutFlowingText(state, m.data);
  }
}

// listDepth counts ol and ul together. Only ol resets the counter, so a ul start leaves the
// numbering of an enclosing ol alone.
void list(HtmlLayoutState& state, const Message& m, bool ordered) {
  if (m.kind == K::StartTag) {
    if (ordered) state.orderedCounter = 0;
    ++state.listDepth;
  } else if (m.kind == K::EndTag) {
    // Only the outermost list's end tag breaks the line.
    if (--state.listDepth == 0) state.writer.newLine();
  }
}

void preformattedBlock(HtmlLayoutState& state, const Message& m) {
  LineWriter& writer = state.writer;
  if (m.kind == K::StartTag) {
    // The flag is read by text inside elements of kind Other (the last case below), so inline
    // elements within pre keep their text preformatted.
    state.preformatted = true;
    writer.endLine();
    for (int i = 0; i < kPreformattedIndent; ++i) writer.put(U' ');
  } else if (m.kind == K::EndTag) {
    state.preformatted = false;
    writer.endLine();
  } else if (m.kind == K::Text) {
    layoutPreformattedText(state, m.data);
  }
}

// p and the plain block elements: a line break on each side.
void block(HtmlLayoutState& state, const Message& m) {
  if (m.kind == K::StartTag || m.kind == K::EndTag) {
    state.writer.newLine();
  } else if (m.kind == K::Text) {
    layoutFlowingText(state, m.data);
  }
}

}  // namespace

// Callers must have at least one element open; handleMessage only calls this when elementCount >
// 0.
void runElementAction(HtmlLayoutState& state, const Message& m) {
  LineWriter& writer = state.writer;
  // A "/>" has no layout action; only the structure rules see it.
  switch (state.elementKinds[state.elementCount - 1]) {
    case ElementKind::A:
      anchor(state, m);
      break;
    case ElementKind::Blockquote:
      if (m.kind == K::StartTag) {
        // The prefix is a single value rather than a stack, so the end tag of a nested blockquote
        // clears it for the rest of the outer one.
        writer.prefix = "> ";
        writer.newLine();
      } else if (m.kind == K::EndTag) {
        writer.prefix.clear();
        writer.newLine();
      } else if (m.kind == K::Text) {
        layoutFlowingText(state, m.data);
      }
      break;
    case ElementKind::Body:
      // The body rule runs on every message inside body and throws unless html, head and title
      // came first.
      applyBodyRule(state, m);
      if (m.kind == K::Text) layoutFlowingText(state, m.data);
      break;
    case ElementKind::Br:
      if (m.kind == K::StartTag) writer.newLine();
      break;
    case ElementKind::Dd:
      if (m.kind == K::StartTag) {
        // The indent is set outright and later reset to 0, not added and subtracted, so it
        // replaces any list indent around the dd.
        writer.indent = kDefinitionIndent;
        writer.newLine();
      } else if (m.kind == K::EndTag) {
        writer.indent = 0;
      } else if (m.kind == K::Text) {
        layoutFlowingText(state, m.data);
      }
      break;
    case ElementKind::Dl:
      if (m.kind == K::EndTag) writer.newLine();
      break;
    case ElementKind::Dt:
      if (m.kind == K::StartTag) writer.newLine();
      if (m.kind == K::Text) layoutFlowingText(state, m.data);
      break;
    case ElementKind::Heading:
      heading(state, m);
      break;
    case ElementKind::Head:
      // Only checks run here; text placed directly in head is not shown.
      applyHeadRule(state, m);
      break;
    case ElementKind::Html:
      applyHtmlRule(state, m);
      break;
    case ElementKind::Hr:
      if (m.kind == K::StartTag) horizontalRule(state);
      break;
    case ElementKind::Img:
      image(state, m);
      break;
    case ElementKind::Li:
      listItem(state, m);
      break;
    case ElementKind::Ol:
      list(state, m, true);
      break;
    case ElementKind::Ul:
      list(state, m, false);
      break;
    case ElementKind::P:
    case ElementKind::Block:
      block(state, m);
      break;
    case ElementKind::Pre:
      preformattedBlock(state, m);
      break;
    case ElementKind::Title:
      // Title text is never laid out; the rule stores it as the document title.
      applyTitleRule(state, m);
      break;
    case ElementKind::Svg:
      // Only the svg nesting depth is tracked; text placed directly in svg is not shown.
      applySvgRule(state, m);
      break;
    case ElementKind::Other:
      if (m.kind == K::Text) {
        // Text in an element without its own action follows the enclosing pre, if there is one.
        if (state.preformatted) {
          layoutPreformattedText(state, m.data);
        } else {
          layoutFlowingText(state, m.data);
        }
      }
      break;
  }
}

}  // namespace velloran
