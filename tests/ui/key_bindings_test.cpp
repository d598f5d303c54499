#include "ui/key_bindings.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/errors.h"
#include "document/flat_document.h"
#include "net/response.h"
#include "platform/key_codes.h"
#include "ui/ui_state.h"

namespace velloran {
namespace {

class KeyBindings : public ::testing::Test {
 protected:
  // Key handlers work on shared globals, so every field a case inspects is put back to a known
  // value here.
  void SetUp() override {
    document.reset();
    viewport = {0, 10, 79, 24};
    screenArea = {0, 0, 79, 24};
    selectedLink = -1;
    findMark = {0, 0};
    searchText.clear();
    promptText.clear();
    relayoutPending = redrawPending = titlePending = quitRequested = promptActive = false;
    outputBuffer.clear();
  }

  // One link over the first four characters, selected, so a case can see whether a key drops the
  // selection.
  void selectALink() {
    document.addLink(0, 4, "next.gmi", "");
    selectedLink = 0;
  }
};

// Pairs a label for failure messages with the call that delivers the key.
struct KeyCase {
  const char* name;
  std::function<void()> press;
};

KeyCase plain(const char* name, int key) {
  return {name, [key] { actOnPlainKey(key); }};
}
KeyCase function(const char* name, int code) {
  return {name, [code] { actOnFunctionKey(code); }};
}
KeyCase extended(const char* name, int code) {
  return {name, [code] { actOnExtendedKey(code); }};
}

struct ScrollCase {
  KeyCase key;
  int32_t expectedY;
};

// From y = 10 with h = 24: single steps give 11 or 9, page steps give 34 or −14, and End gives 100
// − 24 = 76. Every one of these keys also clears the selection and collapses the find mark.
TEST_F(KeyBindings, ScrollKeysMoveTheViewWithoutClampingAndDropTheSelection) {
  // The view starts at line 10 of a 24-row view over a 100-line page.
  const std::vector<ScrollCase> cases = {
      {plain("j", 'j'), 11},
      {plain("k", 'k'), 9},
      {plain("space", kKeySpace), 34},
      {plain("J", 'J'), 34},
      {plain("K", 'K'), -14},
      {extended("Down", kKeyDown), 11},
      {extended("Up", kKeyUp), 9},
      {extended("Page Down", kKeyPageDown), 34},
      {extended("Page Up", kKeyPageUp), -14},
      {extended("Home", kKeyHome), 0},
      {extended("End", kKeyEnd), 100 - 24},
  };
  for (const ScrollCase& c : cases) {
    SetUp();
    document.bounds = {0, 0, 79, 100};
    selectALink();
    findMark = {1, 3};
    c.key.press();
    EXPECT_EQ(viewport.y, c.expectedY) << c.key.name;
    EXPECT_EQ(viewport.x, 0) << c.key.name;
    EXPECT_EQ(selectedLink, -1) << c.key.name;
    EXPECT_EQ(findMark.start, findMark.end) << c.key.name;
    EXPECT_TRUE(redrawPending) << c.key.name;
  }
}

TEST_F(KeyBindings, KAtTheTopAndEndOnAShortPageGoAboveTheText) {
  viewport.y = 0;
  actOnPlainKey('k');
  // Scrolling is not clamped, so one line up from the top gives −1.
  EXPECT_EQ(viewport.y, -1);
  document.bounds = {0, 0, 79, 5};
  actOnExtendedKey(kKeyEnd);
  // End uses page height minus view height even when that is negative: 5 − 24 = −19.
  EXPECT_EQ(viewport.y, 5 - 24);
}

TEST_F(KeyBindings, EscClearsSelectionAndFindMarkButKeepsThePattern) {
  selectALink();
  findMark = {2, 5};
  searchText.append("needle");
  actOnPlainKey(kKeyEscape);
  EXPECT_EQ(selectedLink, -1);
  EXPECT_EQ(findMark.start, 0u);
  EXPECT_EQ(findMark.end, 0u);
  EXPECT_EQ(searchText.view(), "needle");
  EXPECT_TRUE(redrawPending);
}

TEST_F(KeyBindings, CtrlCAsksToQuit) {
  actOnPlainKey(kKeyCtrlC);
  EXPECT_TRUE(quitRequested);
}

TEST_F(KeyBindings, OnlyEnterMarksTheTitleWhenFollowingALink) {
  actOnPlainKey(kKeyEnter);
  EXPECT_FALSE(titlePending) << "Enter without a selected link does nothing";
  selectALink();
  actOnExtendedKey(kKeyRight);
  EXPECT_FALSE(titlePending) << "Right keeps the title";
  // Reselect the link so that Enter sees it whatever Right left behind.
  selectedLink = 0;
  actOnPlainKey(kKeyEnter);
  EXPECT_TRUE(titlePending);
}

TEST_F(KeyBindings, SelectionOutsideTheLinkTableCountsAsNone) {
  selectALink();
  // Index 1 with only one link in the table is treated as no selection.
  selectedLink = 1;
  actOnPlainKey(kKeyEnter);
  EXPECT_FALSE(titlePending);
}

struct PrefillCase {
  KeyCase key;
  std::string url;
  std::string title;
  std::string expected;
};

TEST_F(KeyBindings, PromptKeysPrefillThePromptText) {
  const std::string url = "gemini://example.org/";
  // The d and t cases show that the URL is always followed by a space and that a title is appended
  // only when it differs from the URL. An empty URL with a title therefore leaves two spaces.
  const std::vector<PrefillCase> cases = {
      {plain("/", '/'), url, "", "/"},
      {plain(":", ':'), url, "", ":"},
      {plain("f without a pattern", 'f'), url, "", "/"},
      {plain("F without a pattern", 'F'), url, "", "/"},
      {function("F3 without a pattern", kKeyF3), url, "", "/"},
      {plain("g", 'g'), url, "Title", url},
      {function("F6", kKeyF6), url, "Title", url},
      {plain("d, title equals URL", 'd'), url, url, ":bookmark " + url},
      {plain("d, distinct title", 'd'), url, "Home page", ":bookmark " + url + " Home page"},
      {plain("d, empty page", 'd'), "", "", ":bookmark "},
      {plain("d, title only", 'd'), "", "Notes", ":bookmark  Notes"},
      {plain("t, distinct title", 't'), url, "Home page", ":tag " + url + " Home page"},
      {plain("t, title equals URL", 't'), url, url, ":tag " + url},
      {plain("G without a selected link", 'G'), url, "", ""},
  };
  for (const PrefillCase& c : cases) {
    SetUp();
    document.url = c.url;
    document.title = c.title;
    c.key.press();
    EXPECT_EQ(promptText.view(), c.expected) << c.key.name;
  }
}

TEST_F(KeyBindings, PrefillThatDoesNotFitThePromptRaisesOutOfMemory) {
  // ":bookmark " and 4,086 bytes need 4,097 with the terminator.
  const std::string url(kPromptTextCapacity - 10, 'u');
  document.url = url;
  document.title = url;
  EXPECT_THROW(actOnPlainKey('d'), OutOfMemoryException);
  // One byte shorter fills the prompt to capacity minus one, leaving room for the terminator. The
  // title equals the URL, so it is not appended.
  const std::string fits(kPromptTextCapacity - 11, 'u');
  document.url = fits;
  document.title = fits;
  EXPECT_NO_THROW(actOnPlainKey('d'));
  EXPECT_EQ(promptText.length, kPromptTextCapacity - 1);
}

TEST_F(KeyBindings, UnboundKeysChangeNothing) {
  // Includes a UTF-8 lead byte as a plain key and a continuation byte as an extended code, so that
  // stray bytes from a multibyte key are ignored.
  const std::vector<KeyCase> cases = {
      plain("x", 'x'),
      plain("q", 'q'),
      plain("LF", '\n'),
      plain("UTF-8 byte", 0xC3),
      function("F2", kKeyF2),
      function("F4", kKeyF4),
      function("F7", kKeyF7),
      function("F8", kKeyF8),
      function("F9", kKeyF9),
      function("F10", kKeyF10),
      extended("Insert", kKeyInsert),
      extended("Delete", kKeyDelete),
      extended("UTF-8 after 224", 0xB8),
  };
  for (const KeyCase& c : cases) {
    SetUp();
    selectALink();
    findMark = {1, 2};
    c.press();
    EXPECT_EQ(viewport.y, 10) << c.name;
    EXPECT_EQ(selectedLink, 0) << c.name;
    EXPECT_EQ(findMark.end, 2u) << c.name;
    EXPECT_FALSE(redrawPending || titlePending || relayoutPending || quitRequested) << c.name;
    EXPECT_EQ(promptText.length, 0u) << c.name;
  }
}

}  // namespace
}  // namespace velloran
