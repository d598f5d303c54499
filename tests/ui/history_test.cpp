#include "ui/history.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "core/errors.h"
#include "net/transfer_control.h"
#include "tests/hostile/hostile_servers.h"
#include "tests/ui/ui_fixture.h"
#include "ui/navigation.h"
#include "ui/render.h"

namespace velloran {
namespace {

using testing::CapturedOutput;
using testing::TempDirectory;
using testing::writeFile;

class HistoryTest : public testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"}) writeFile(name, name);
  }
  // What the key loop does after an action: lay out what the action loaded.
  static void settle() {
    if (relayoutPending) layOutAddressOnly();
  }
  static void open(std::string_view path) {
    openFile(path);
    settle();
  }
  static void back() {
    goBack();
    settle();
  }
  static void forward() {
    goForward();
    settle();
  }
  static std::string shown() { return std::string(response.url); }

  TempDirectory directory_;
};

TEST_F(HistoryTest, OpeningAfterGoingBackDropsTheForwardEntries) {
  open("a.txt");
  open("b.txt");
  open("c.txt");
  back();
  back();
  EXPECT_EQ(shown(), "a.txt");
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
  EXPECT_FALSE(relayoutPending);
  forward();
  EXPECT_EQ(history.current, 1u);
}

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
  ASSERT_EQ(mkfifo("pipe.txt", 0600), 0);  // reading it would wait forever
  for (const auto& [path, why] : {std::pair{"folder.txt", "Is a directory: "},
                                  std::pair{"pipe.txt", "Not a regular file: "}}) {
    open(path);
    EXPECT_EQ(response.body, std::string("Could not open file:\n") + path + "\n" + why + path);
  }
}

// A load the user gives up on is no page: what was on screen stays, with
// its Response, its place and its history, whichever way the load began.
TEST_F(HistoryTest, ACancelledLoadLeavesThePageAndTheHistory) {
  test::HostileServer silent("http");
  const std::string url = silent.url("http", "/silent");
  open("a.txt");
  open("b.txt");
  history.entries[1].url = url;  // going back to a leads to the silent server
  transferListener.mayGoOn = [](TransferKind, int64_t, int64_t) { return false; };
  const struct {
    const char* name;
    void (*action)(const std::string& url);
  } cases[] = {
      {"open", [](const std::string& u) { EXPECT_FALSE(openUrl(u)); }},
      {"back", [](const std::string&) { goBack(); }},
      {"reload", [](const std::string&) { reload(); }},
  };
  // b.txt stands for a network page: reloading it asks the silent server.
  response.url = response.strings.store(url);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    viewport.y = 7;
    relayoutPending = false;
    const std::string shownBefore = shown();
    const std::string body(response.body);
    CapturedOutput output;
    c.action(url);
    EXPECT_EQ(shown(), shownBefore);
    EXPECT_EQ(response.body, body);
    EXPECT_EQ(response.contentType, "text/plain");
    EXPECT_EQ(history.current, 2u);
    EXPECT_EQ(history.newest, 2u);
    EXPECT_EQ(viewport.y, 7);
    EXPECT_FALSE(relayoutPending);
    render();
    EXPECT_NE(output.text().find("\x1b[25;0H\x1b[2KCancelled"), std::string::npos);
  }
  transferListener = {};
}

TEST_F(HistoryTest, ReloadRefetchesKeepingTheView) {
  open("missing.txt");
  viewport.y = 5;
  writeFile("missing.txt", "now here");
  reload();
  EXPECT_TRUE(relayoutPending);
  EXPECT_EQ(response.body, "now here");
  EXPECT_EQ(viewport.y, 5);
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
  EXPECT_EQ(response.body, "\na.txt\nb.txt\n");
  settle();
  viewport.y = 2;
  open("c.txt");
  back();  // the history page is rebuilt, at its saved scroll
  EXPECT_EQ(response.url, ":history");
  EXPECT_EQ(response.body, "\na.txt\nb.txt\n:history\n");
  EXPECT_EQ(viewport.y, 2);
}

TEST_F(HistoryTest, RememberStoresTheAddressAsLaidOut) {
  open("a.txt");
  document.url = document.strings.store("a.txt#section");
  viewport.y = 9;
  open("b.txt");
  EXPECT_EQ(history.entries[1].url, "a.txt#section");
  EXPECT_EQ(history.entries[1].scrollY, 9);
}

TEST_F(HistoryTest, AddressesUpTo4095BytesEnterTheHistory) {
  history.push(std::string(4095, 'a'));
  EXPECT_EQ(history.entries[history.current].url.size(), 4095u);
  EXPECT_THROW(history.push(std::string(4096, 'a')), OutOfMemoryException);
  EXPECT_EQ(history.entries[history.current].url.size(), 4095u);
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
