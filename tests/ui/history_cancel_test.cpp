#include <gtest/gtest.h>

#include <string>

#include "net/transfer_control.h"
#include "tests/hostile/hostile_servers.h"
#include "tests/ui/history_fixture.h"
#include "ui/history.h"
#include "ui/navigation.h"
#include "ui/render.h"

// The history tests that need a server of their own.

namespace velloran {
namespace {

using testing::CapturedOutput;
using testing::HistoryTest;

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

}  // namespace
}  // namespace velloran
