/*
 * Turns keys read from the console into UI actions. actOnPlainKey reads one more key after a
 * function-key or extended-key prefix and passes it to the matching handler. Handlers change the
 * shared UI state (viewport, selectedLink, findMark, promptText) and set redrawPending or
 * relayoutPending instead of drawing. Keys that need more text, such as bookmarking, tagging or
 * downloading, open the prompt prefilled with a command for the user to finish.
 */
#include "ui/key_bindings.h"

#include <initializer_list>
#include <string>
#include <string_view>

#include "document/flat_document.h"
#include "net/response.h"
#include "platform/terminal.h"
#include "ui/bundled_files.h"
#include "ui/find.h"
#include "ui/link_cycling.h"
#include "ui/navigation.h"
#include "ui/prompt.h"
#include "ui/render.h"
#include "ui/ui_state.h"

namespace velloran {

namespace {

constexpr bool kForward = false;
constexpr bool kBackward = true;
constexpr bool kNextHeading = false;
constexpr bool kPreviousHeading = true;

bool linkSelected() {
  // The selection is checked against the current document's link count as well as against the -1
  // that means none.
  return selectedLink >= 0 && static_cast<uint64_t>(selectedLink) < document.links.count;
}

// Moving the view drops the selection and the find mark; there is no
// clamping, so the view may start above the text or past its end.
void scrollTo(int32_t y) {
  selectedLink = -1;
  findMark = {0, 0};
  // Every vertical scroll also resets the horizontal scroll to 0.
  viewport.x = 0;
  viewport.y = y;
  redrawPending = true;
}

// Built directly in promptText: a text that does not fit raises
// OutOfMemoryException and the prompt stays closed.
void prefillPrompt(std::initializer_list<std::string_view> parts) {
  promptText.clear();
  for (std::string_view part : parts) promptText.append(part);
  openPrompt();
}

void prefillBookmark(std::string_view prefix) {
  if (linkSelected()) {
    std::string url;
    if (selectedLinkUrl(url)) prefillPrompt({prefix, url});
    return;
  }
  // If the title equals the address, only the address is offered. Otherwise "prefix url title" is
  // offered, which appendSplitRecord later splits at the first space into the URL key and the
  // title value.
  if (document.title == document.url) {
    prefillPrompt({prefix, document.url});
  } else {
    prefillPrompt({prefix, document.url, " ", document.title});
  }
}

void findAgain(bool backward) {
  // With no earlier search, f, F and F3 open an empty "/" prompt instead.
  if (searchText.length == 0) {
    prefillPrompt({"/"});
  } else {
    findNext(searchText.view(), backward);
  }
}

void followLink() {
  if (!linkSelected()) return;
  followSelectedLink();
  titlePending = true;
}

void downloadSelectedLink() {
  std::string url;
  // This gives ":dl url" for the user to confirm, which reaches runCommand's "dl " branch.
  if (linkSelected() && selectedLinkUrl(url)) prefillPrompt({":dl ", url});
}

}  // namespace

void actOnPlainKey(int key) {
  switch (key) {
    case kFunctionKeyPrefix:
      return actOnFunctionKey(readKey());
    case kExtendedKeyPrefix:
      return actOnExtendedKey(readKey());
    case kKeyCtrlC:
      quitRequested = true;
      return;
    case kKeyTab:
      return selectNextLink();
    case kKeyEnter:
      return followLink();
    case kKeyEscape:
      selectedLink = -1;
      findMark = {0, 0};
      redrawPending = true;
      return;
    case kKeySpace:
      // viewport.h is one less than the visible row count. With 25 rows (h 24), a page moves y
      // from 0 to 24, so the old bottom row stays visible at the top.
      return scrollTo(viewport.y + viewport.h);
    case '/':
      return prefillPrompt({"/"});
    case ':':
      return prefillPrompt({":"});
    case 'F':
      return findAgain(kBackward);
    case 'G':
      return downloadSelectedLink();
    case 'J':
      return scrollTo(viewport.y + viewport.h);
    case 'K':
      return scrollTo(viewport.y - viewport.h);
    case 'M':
      return jumpToHeading(kPreviousHeading);
    case 'N':
      return selectPreviousLink();
    case 'd':
      return prefillBookmark(":bookmark ");
    case 'f':
      return findAgain(kForward);
    case 'g':
      return prefillPrompt({document.url});
    case 'h':
      return goBack();
    case 'j':
      return scrollTo(viewport.y + 1);
    case 'k':
      return scrollTo(viewport.y - 1);
    case 'l':
      return goForward();
    case 'm':
      return jumpToHeading(kNextHeading);
    case 'n':
      return selectNextLink();
    case 'r':
      return reload();
    case 't':
      return prefillBookmark(":tag ");
    default:
      return;
  }
}

void actOnFunctionKey(int code) {
  switch (code) {
    case kKeyF1:
      return openGuide();
    case kKeyF3:
      return findAgain(kForward);
    case kKeyF5:
      // Rereading the size first means a resized console gets a layout at its new width.
      takeConsoleSize();
      return reload();
    case kKeyF6:
      return prefillPrompt({document.url});
    default:
      return;
  }
}

void actOnExtendedKey(int code) {
  switch (code) {
    case kKeyHome:
      return scrollTo(0);
    case kKeyUp:
      return scrollTo(viewport.y - 1);
    case kKeyPageUp:
      return scrollTo(viewport.y - viewport.h);
    case kKeyLeft:
      return goBack();
    case kKeyRight:
      // Unlike Enter, following with Right keeps the window title.
      if (linkSelected()) return followSelectedLink();
      return goForward();
    case kKeyEnd:
      // This puts the document's last row at the bottom of the view. Bounds 0..100 with h 24 give
      // y 76. A document shorter than the view gives a negative y.
      return scrollTo(document.bounds.y + document.bounds.h - viewport.h);
    case kKeyDown:
      return scrollTo(viewport.y + 1);
    case kKeyPageDown:
      return scrollTo(viewport.y + viewport.h);
    default:
      return;
  }
}

bool takeConsoleSize() {
  int columns = 0;
  int rows = 0;
  if (!consoleSize(columns, rows)) return false;
  // Both sizes are one less than the console's, as with 80x25 giving 79 and 24. When the size
  // cannot be read, the function returns false and changes nothing.
  viewport.w = screenArea.w = columns - 1;
  viewport.h = screenArea.h = rows - 1;
  relayoutPending = true;
  return true;
}

}  // namespace velloran
