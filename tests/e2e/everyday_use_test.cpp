// What a new user meets in the first hour: links within a page, colours
// on a light terminal, slow loads, redirects, the prompt line, and a word
// on the bottom row wherever something cannot be done.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tests/e2e/pty_harness.h"
#include "tests/e2e/ui_pages.h"
#include "tests/e2e/ui_session.h"
#include "tests/hostile/hostile_servers.h"

namespace velloran::e2e {
namespace {

using test::HostileServer;

// tests/servers/scripted_server.py over HTTP.
class ScriptedHttp {
 public:
  ScriptedHttp() : server_("http", {}, "scripted_server.py") {}
  std::string url(std::string_view path) const { return server_.url("http", path); }

 private:
  HostileServer server_;
};

// Opens `url` from an emptied prompt line.
void typeUrl(Browser& browser, const std::string& url) {
  browser.press("/");
  browser.press(keys::kBackspace);
  browser.send(url + "\r");
}

std::string anchorsPage() {
  std::string page =
      "<!DOCTYPE html>\n<html><head><title>Anchors</title></head><body>"
      "<p><a href=\"#down\">Jump down</a></p>";
  for (int i = 0; i < 40; ++i) page += "<p>Filler " + std::to_string(i) + "</p>";
  return page + "<p><a name=\"down\">Down here</a></p></body></html>";
}

// A link that is only "#name" stays on its page, over HTTP (where libcurl
// once resolved it to the page's directory) and on the disk alike.
TEST(EverydayUse, AFragmentLinkMovesToItsAnchorOnTheSamePage) {
  ScriptedHttp http;
  const std::string page = http.url("/dir/anchors.html");
  Browser browser({{"anchors.html", anchorsPage()}}, {"anchors.html"});
  ASSERT_TRUE(browser.waitForRow(1, "Jump down")) << browser.pty().screenText();
  for (const std::string& target : {std::string("anchors.html"), page}) {
    SCOPED_TRACE(target);
    if (target != "anchors.html") {
      typeUrl(browser, target);
      ASSERT_TRUE(browser.waitForRow(1, "Jump down")) << browser.pty().screenText();
    }
    const size_t before = browser.pty().rawOutput().size();
    browser.press(keys::kTab);
    browser.press(keys::kEnter);
    ASSERT_TRUE(browser.waitForRow(0, "Down here")) << browser.pty().screenText();
    // Nothing was fetched: no loading line was drawn.
    EXPECT_EQ(browser.pty().rawOutput().find("Loading", before), std::string::npos);
    EXPECT_EQ(browser.pty().title(), "Browser - Anchors");
    // The move is a step in the history.
    browser.press("h");
    ASSERT_TRUE(browser.waitForRow(1, "Jump down")) << browser.pty().screenText();
    browser.press("l");
    ASSERT_TRUE(browser.waitForRow(0, "Down here")) << browser.pty().screenText();
  }
}

// After a highlight the terminal's own colours come back, so a light
// terminal does not turn black from the selected link on.
TEST(EverydayUse, HighlightsEndInTheTerminalsDefaultColours) {
  Browser browser(twoPages(), {"page.gmi"});
  ASSERT_TRUE(browser.waitForRow(0, "# Top"));
  browser.press(keys::kTab);
  ASSERT_TRUE(browser.inverse(9, 0, 5)) << browser.pty().screenText();
  browser.press("/");
  browser.send("Line 0\r");
  ASSERT_TRUE(browser.pty().waitFor([&] { return browser.inverse(1, 0, 6); }));
  for (int row = 0; row < 24; ++row) {
    for (int column = 0; column < 79; ++column) {
      if (row == 1 && column < 6) continue;  // the match itself
      const CellInfo cell = browser.pty().cell(row, column);
      ASSERT_EQ(cell.background, -1) << row << "," << column;
      ASSERT_EQ(cell.foreground, -1) << row << "," << column;
    }
  }
}

// The argument is opened once the terminal is set up: its load shows, and
// Esc gives up on it without leaving the program.
TEST(EverydayUse, TheArgumentLoadsOnScreenAndCanBeCancelled) {
  HostileServer silent("http");
  const std::string url = silent.url("http", "/silent");
  PtySession session(std::vector<std::string>{url});
  ASSERT_TRUE(session.waitFor([&] { return session.rowText(23) == "Loading " + url; }))
      << session.screenText();
  session.send(keys::kEscape);
  ASSERT_TRUE(session.waitFor([&] { return session.rowText(24) == "Cancelled"; }))
      << session.screenText();
  EXPECT_FALSE(session.waitForExit(100ms));
  session.send(keys::kCtrlC);
  EXPECT_TRUE(session.waitForExit());
}

// Keys typed while a page loads wait for it, in order, and act on it.
TEST(EverydayUse, KeysTypedDuringALoadActOnThePageThatCame) {
  ScriptedHttp http;
  Browser browser(twoPages(), {"page.gmi"});
  ASSERT_TRUE(browser.waitForRow(0, "# Top"));
  const std::string url = http.url("/slow.gmi");
  typeUrl(browser, url);
  ASSERT_TRUE(browser.waitForRow(23, "Loading " + url)) << browser.pty().screenText();
  browser.send("jjj");
  browser.send(keys::kDown);
  ASSERT_TRUE(browser.waitForRow(0, "Line 04")) << browser.pty().screenText();
  browser.pty().settle();
  EXPECT_EQ(browser.row(0), "Line 04");
  // Keys that load pages themselves wait in turn: two lines down on the
  // second copy, back to the first (at line 4), forward to the second.
  typeUrl(browser, url);
  ASSERT_TRUE(browser.waitForRow(23, "Loading " + url)) << browser.pty().screenText();
  browser.send("jjhl");
  EXPECT_TRUE(browser.waitForRow(0, "Line 02")) << browser.pty().screenText();
}

// A relative redirect target is resolved, so Tab and Enter follow it.
TEST(EverydayUse, ARelativeRedirectTargetIsALink) {
  ScriptedHttp http;
  Browser browser(twoPages(), {"page.gmi"});
  ASSERT_TRUE(browser.waitForRow(0, "# Top"));
  typeUrl(browser, http.url("/moved-301"));
  ASSERT_TRUE(browser.waitForRow(2, "Location: " + http.url("/new"))) << browser.pty().screenText();
  browser.press(keys::kTab);
  EXPECT_EQ(browser.row(23), http.url("/new"));
  browser.press(keys::kEnter);
  // The target answers 404: its own error page, naming it.
  EXPECT_TRUE(browser.waitForText("URL: " + http.url("/new"))) << browser.pty().screenText();
}

TEST(EverydayUse, ThePromptTakesNoControlKeysAndNeverWraps) {
  Browser browser(twoPages(), {"page.gmi"}, 15, 40);
  ASSERT_TRUE(browser.waitForRow(0, "# Top"));
  // Ctrl+U, Ctrl+A, Ctrl+W, Ctrl+K and Tab between the letters add nothing.
  browser.press("/");
  browser.send("Li\x15\x01\x17\x0b\tne 0");
  ASSERT_TRUE(browser.waitForRow(0, "/Line 0")) << browser.pty().screenText();
  browser.press(keys::kEnter);
  EXPECT_TRUE(browser.pty().waitFor([&] { return browser.inverse(1, 0, 6); }))
      << browser.pty().screenText();
  // g on a long address: the end shows on the top row, row 2 keeps its text.
  const std::string deep = "deep/" + std::string(40, 'd') + "/page.gmi";
  Browser nested({{deep, "# Deep\nSecond line\n"}}, {deep}, 15, 40);
  ASSERT_TRUE(nested.waitForRow(0, "# Deep"));
  nested.press("g");
  EXPECT_EQ(nested.row(0), deep.substr(deep.size() - 40));
  EXPECT_EQ(nested.row(1), "Second line");
  nested.press("x");
  EXPECT_EQ(nested.row(0), (deep + "x").substr(deep.size() + 1 - 40));
  EXPECT_EQ(nested.row(1), "Second line");
}

// Every dead end says something on the bottom row.
TEST(EverydayUse, DeadEndsSaySomething) {
  const std::string reads = " (only .html, .txt, .md, .gmi, .gopher)";
  const struct {
    const char* name;
    std::string keys;
    std::string message;
  } cases[] = {
      {"search without a match", "/zebra\r", "Not found: zebra"},
      {"f again without a match", "f", "Not found: zebra"},
      {"unknown command", ":frobnicate now\r", "Unknown command: frobnicate"},
      {"bookmarks before the file", ":bookmark\r",
       "bookmark.txt is empty: d bookmarks the page or the selected link"},
      {"tags before the file", ":tag\r", "tag.txt is empty: t tags the page or the selected link"},
      {"d then Enter", "d\r", "Bookmarked"},
      {"t then Enter", "t\r", "Tagged"},
      {"print", ":print url\r", "Printed to out.txt"},
      {"missing file", "/\x7fnothing.gmi\r", "No such file: nothing.gmi"},
      {"file of another type", "/\x7freport.pdf\r", "Cannot show .pdf files" + reads},
      {"unknown scheme",
       "/\x7f"
       "ftp://host/x\r",
       "Unknown scheme: ftp:// (known: gemini, https, http, gopher, gophers)"},
  };
  Files files = twoPages();
  files.emplace_back("report.pdf", "%PDF-1.4");
  Browser browser(files, {"page.gmi"}, 25, 120);
  ASSERT_TRUE(browser.waitForRow(0, "# Top"));
  for (const auto& c : cases) {
    browser.send(c.keys);
    EXPECT_TRUE(browser.waitForRow(24, c.message)) << c.name << "\n" << browser.pty().screenText();
    EXPECT_EQ(browser.row(0), "# Top") << c.name;
  }
  EXPECT_EQ(browser.file("bookmark.txt"), "page.gmi\n");
  EXPECT_EQ(browser.file("out.txt"), "page.gmi\n");
}

// Error pages name their address; a type velloran does not show can be
// downloaded from there; any text/ type is shown as plain text.
TEST(EverydayUse, PagesItCannotShowLeadToADownload) {
  ScriptedHttp http;
  Browser browser(twoPages(), {"page.gmi"}, 25, 100);
  ASSERT_TRUE(browser.waitForRow(0, "# Top"));
  typeUrl(browser, http.url("/script.py"));
  ASSERT_TRUE(browser.waitForRow(0, "print('hi')")) << browser.pty().screenText();
  EXPECT_EQ(browser.row(1), "# not a heading");

  typeUrl(browser, http.url("/length-over"));
  ASSERT_TRUE(browser.waitForRow(0, "Page too large: 1000001 bytes (the limit is 1,000,000)"))
      << browser.pty().screenText();
  EXPECT_EQ(browser.row(2), "URL: " + http.url("/length-over"));

  typeUrl(browser, http.url("/picture.png"));
  ASSERT_TRUE(browser.waitForRow(0, "Content type not supported: image/png"))
      << browser.pty().screenText();
  EXPECT_EQ(browser.row(2), "URL: " + http.url("/picture.png"));
  browser.press(keys::kTab);
  browser.press("G");
  EXPECT_EQ(browser.row(0), ":dl " + http.url("/picture.png"));
  browser.press(keys::kEnter);
  EXPECT_TRUE(browser.waitForRow(24, "Saved Downloads/picture.png")) << browser.pty().screenText();
  EXPECT_EQ(browser.file("Downloads/picture.png"), "\x89PNG\r\n");
}

// A page whose text is longer than the document holds says so in words.
TEST(EverydayUse, APageTooLongToLayOutSaysSo) {
  Browser browser({{"long.txt", std::string(300'000, 'x')}}, {"long.txt"});
  EXPECT_TRUE(browser.waitForRow(1, "Page too long to lay out (the limit is 250,000 characters)"))
      << browser.pty().screenText();
}

// Without an argument the start page opens, from the source tree the
// binary was built in.
TEST(EverydayUse, WithoutAnArgumentTheStartPageOpens) {
  PtySession session(std::vector<std::string>{});
  ASSERT_TRUE(session.waitFor([&] { return session.rowText(0) == "# velloran"; }))
      << session.screenText();
  EXPECT_TRUE(session.waitFor([&] { return session.title().ends_with("docs/start.gmi"); }));
}

// A second download of a name gets a free one; a failed one says why.
TEST(EverydayUse, DownloadsNameTheFileOrTheReason) {
  ScriptedHttp http;
  Browser browser(twoPages(), {"page.gmi"}, 25, 120);
  ASSERT_TRUE(browser.waitForRow(0, "# Top"));
  const struct {
    std::string path;
    std::string message;
  } cases[] = {
      {"/files/a%20b.bin", "Saved Downloads/a b.bin"},
      {"/files/a%20b.bin", "Saved Downloads/a b (1).bin"},
      {"/files/missing.bin", "Could not download file: HTTP 404 Not Found"},
  };
  for (const auto& c : cases) {
    browser.send(":dl " + http.url(c.path) + "\r");
    EXPECT_TRUE(browser.waitForRow(24, c.message)) << c.path << "\n" << browser.pty().screenText();
    browser.press(keys::kEscape);  // a fresh frame, without the message
  }
  EXPECT_EQ(browser.file("Downloads/a b.bin"), browser.file("Downloads/a b (1).bin"));
}

}  // namespace
}  // namespace velloran::e2e
