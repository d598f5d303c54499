/*
 * Exercises the navigation history through the HistoryTest helpers. Each helper runs one action
 * and then settles it the way the key loop would; the tests then check history.current,
 * history.entries and the shown response. The first page opened sits at index 1, and going back
 * never reaches index 0. Each entry keeps the scroll offset the view had when it was left. Tests
 * that call goBack or reload directly skip settle, so they can still see relayoutPending before a
 * layout consumes it.
 */
#include "ui/history.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/errors.h"
#include "net/transfer_control.h"
#include "tests/ui/history_fixture.h"
#include "ui/navigation.h"
#include "ui/render.h"

#ifndef _WIN32
#include <sys/stat.h>  // mkfifo
#endif

namespace velloran {
namespace {

using testing::HistoryTest;
using testing::writeFile;

TEST_F(HistoryTest, OpeningAfterGoingBackDropsTheForwardEntries) {
  open("a.txt");
  open("b.txt");
  open("c.txt");
  back();
  back();
  EXPECT_EQ(shown(), "a.txt");
  // Opening d from slot 1 replaces b and c, so the forward step that follows finds nothing and
  // stays on d.
  open("d.txt");
  forward();
  EXPECT_EQ(shown(), "d.txt");
  back();
  EXPECT_EQ(shown(), "a.txt");
}

TEST_F(HistoryTest, BackOnTheFirstPageSkipsTheEmptySlot) {
  open("a.txt");
  back();
  EXPECT_EQ(history.current, 1u);
  EXPECT_EQ(shown(), "a.txt");
  // Nothing was loaded by the refused step, so no layout is queued.
  EXPECT_FALSE(relayoutPending);
  forward();
  EXPECT_EQ(history.current, 1u);
}

// Thirty-three opens overflow the history by one: p1 is dropped, and 33 − 31 = 2 makes p2 the
// oldest reachable page.
TEST_F(HistoryTest, ThirtyThreePagesDropTheFirst) {
  for (int i = 1; i <= 33; ++i) {
    const std::string name = "p" + std::to_string(i) + ".txt";
    writeFile(name, "x");
    open(name);
  }
  for (int i = 0; i < 31; ++i) back();
  EXPECT_EQ(shown(), "p2.txt");
  back();
  EXPECT_EQ(shown(), "p2.txt");
  EXPECT_EQ(history.current, history.oldest);
}

// Each departure overwrites the saved offset of the entry being left, which is why the last back
// restores 41 rather than the first 40.
TEST_F(HistoryTest, BackAndForwardRestoreScrollPositions) {
  open("a.txt");
  viewport.y = 40;
  open("b.txt");
  EXPECT_EQ(viewport.y, 0);
  viewport.y = 7;
  back();
  EXPECT_EQ(shown(), "a.txt");
  EXPECT_EQ(viewport.y, 40);
  viewport.y = 41;
  forward();
  EXPECT_EQ(shown(), "b.txt");
  EXPECT_EQ(viewport.y, 7);
  back();
  EXPECT_EQ(viewport.y, 41);
}

TEST_F(HistoryTest, AFileThatVanishedLeavesThePageButMovesInHistory) {
  open("a.txt");
  viewport.y = 12;
  open("b.txt");
  // The entry for a.txt still exists, but the load it points to now fails.
  std::filesystem::remove("a.txt");
  viewport.y = 3;
  back();
  EXPECT_EQ(shown(), "b.txt");
  EXPECT_EQ(viewport.y, 3);
  EXPECT_EQ(history.current, 1u);
}

TEST_F(HistoryTest, ANetworkPageThatFailsIsShownFromTheTop) {
  open("a.txt");
  open("b.txt");
  // Slot 1 left at line 40 on a server that is gone (nothing listens on port 1).
  history.entries[1].url = "http://127.0.0.1:1/page.txt";
  history.entries[1].scrollY = 40;
  viewport.y = 6;
  // goBack is called without settle so that relayoutPending can still be observed.
  goBack();
  EXPECT_EQ(history.current, 1u);
  EXPECT_EQ(viewport.y, 0);
  EXPECT_TRUE(relayoutPending);
  EXPECT_EQ(history.entries[2].scrollY, 6);
}

TEST_F(HistoryTest, CouldNotOpenPageNamesThePath) {
  open("missing.txt");
  EXPECT_EQ(response.url, "missing.txt");
  EXPECT_EQ(response.contentType, "text/plain");
  EXPECT_EQ(response.body, "Could not open file:\nmissing.txt\nNo such file: missing.txt");
  EXPECT_EQ(history.entries[history.current].url, "missing.txt");
}

TEST_F(HistoryTest, OnlyRegularFilesAreRead) {
  std::filesystem::create_directory("folder.txt");
  std::vector<std::pair<const char*, const char*>> cases = {{"folder.txt", "Is a directory: "}};
#ifndef _WIN32
  ASSERT_EQ(mkfifo("pipe.txt", 0600), 0);  // reading it would wait forever
  cases.emplace_back("pipe.txt", "Not a regular file: ");
#endif
  for (const auto& [path, why] : cases) {
    open(path);
    EXPECT_EQ(response.body, std::string("Could not open file:\n") + path + "\n" + why + path);
  }
}

TEST_F(HistoryTest, ReloadRefetchesKeepingTheView) {
  open("missing.txt");
  viewport.y = 5;
  writeFile("missing.txt", "now here");
  // The same address is loaded again, but the viewport offset of 5 is not reset to the top.
  reload();
  EXPECT_TRUE(relayoutPending);
  EXPECT_EQ(response.body, "now here");
  EXPECT_EQ(viewport.y, 5);
  // Lay out the reloaded page before the history page replaces it.
  settle();

  openHistoryPage();
  settle();
  const std::string body(response.body);
  reload();  // ":history" is neither a URL nor a file
  EXPECT_FALSE(relayoutPending);
  EXPECT_EQ(response.body, body);
}

TEST_F(HistoryTest, HistoryPageListsEverythingButItself) {
  open("a.txt");
  open("b.txt");
  openHistoryPage();
  EXPECT_TRUE(titlePending);
  EXPECT_TRUE(relayoutPending);
  EXPECT_EQ(response.url, ":history");
  EXPECT_EQ(response.contentType, "text/plain");
  // The first build has no ":history" line; it begins with an empty line followed by the two
  // pages.
  EXPECT_EQ(response.body, "\na.txt\nb.txt\n");
  settle();
  viewport.y = 2;
  open("c.txt");
  back();  // the history page is rebuilt, at its saved scroll
  EXPECT_EQ(response.url, ":history");
  // Rebuilt on return, the list now also shows the ":history" entry pushed when the page was first
  // opened.
  EXPECT_EQ(response.body, "\na.txt\nb.txt\n:history\n");
  EXPECT_EQ(viewport.y, 2);
}

TEST_F(HistoryTest, RememberStoresTheAddressAsLaidOut) {
  open("a.txt");
  // What gets stored is the laid-out document address, not the path that was passed to open.
  document.url = document.strings.store("a.txt#section");
  viewport.y = 9;
  open("b.txt");
  EXPECT_EQ(history.entries[1].url, "a.txt#section");
  EXPECT_EQ(history.entries[1].scrollY, 9);
}

TEST_F(HistoryTest, AddressesUpTo4095BytesEnterTheHistory) {
  history.push(std::string(4095, 'a'));
  EXPECT_EQ(history.entries[history.current].url.size(), 4095u);
  // A failed push leaves the current entry as it was.
  EXPECT_THROW(history.push(std::string(4096, 'a')), OutOfMemoryException);
  EXPECT_EQ(history.entries[history.current].url.size(), 4095u);
  // An empty address is not pushed, so the current entry still holds the 4,095-byte one.
  history.push("");
  EXPECT_EQ(history.entries[history.current].url.size(), 4095u);
}

TEST_F(HistoryTest, OpenUrlRefusesTextsWithoutAKnownScheme) {
  EXPECT_FALSE(openUrl(""));
  EXPECT_FALSE(openUrl("a.txt"));
  EXPECT_FALSE(openUrl("mailto:x@y"));
  EXPECT_EQ(history.current, 0u);
  EXPECT_FALSE(relayoutPending);
}

}  // namespace
}  // namespace velloran
