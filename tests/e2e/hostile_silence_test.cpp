// Servers that accept and then say nothing: the browser shows what it is
// waiting for, and Esc gets the user out at once, from a page load of any
// protocol and from a download.
#include <curl/curl.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tests/e2e/ui_pages.h"
#include "tests/e2e/ui_session.h"
#include "tests/hostile/hostile_servers.h"

namespace velloran::e2e {
namespace {

using test::HostileGeminiServer;
using test::HostileServer;

// Opens `url` from an emptied prompt line.
void typeUrl(Browser& browser, const std::string& url) {
  browser.press("/");
  browser.press(keys::kBackspace);
  browser.send(url + "\r");
}

TEST(HostileSilence, EscCancelsASilentLoadOfEveryProtocol) {
  HostileServer http("http");
  HostileServer mute("mute");
  TempDirectory certificates;
  HostileGeminiServer gemini(certificates.path());
  Browser browser(twoPages(), {"page.gmi"});
  ASSERT_TRUE(browser.waitForRow(0, "# Top"));
  const std::string urls[] = {
      http.url("http", "/silent"),    // the status line never comes
      gemini.url("/silent"),          // the header never comes
      mute.url("gemini", "/"),        // the TLS handshake never comes
      mute.url("gopher", "/1/menu"),  // the menu never comes
  };
  // A cancelled load is no error: the page stays, and so does the history.
  for (const std::string& url : urls) {
    for (std::string_view cancel : {keys::kEscape, keys::kCtrlC}) {
      typeUrl(browser, url);
      ASSERT_TRUE(browser.waitForRow(23, "Loading " + url)) << browser.pty().screenText();
      browser.press(cancel);
      ASSERT_TRUE(browser.waitForRow(24, "Cancelled")) << url << "\n" << browser.pty().screenText();
      EXPECT_EQ(browser.row(0), "# Top") << url;
      EXPECT_EQ(browser.row(23), "Line 23") << url;
    }
  }
  // Nothing was pushed: back has nowhere to go, and Ctrl+C did not quit.
  browser.press("h", Browser::Answer::Nothing);
  EXPECT_EQ(browser.row(0), "# Top");
  EXPECT_FALSE(browser.pty().waitForExit(100ms));
}

TEST(HostileSilence, EscCancelsASilentDownload) {
  HostileServer http("http");
  Browser browser(twoPages(), {"page.gmi"});
  ASSERT_TRUE(browser.waitForRow(0, "# Top"));
  browser.send(":dl " + http.url("http", "/silent") + "\r");
  // The spinner turns once a second while nothing arrives.
  ASSERT_TRUE(browser.pty().waitFor([&] {
    return browser.row(23).find(" 0") != std::string::npos;
  })) << browser.pty().screenText();
  browser.press(keys::kEscape);
  ASSERT_TRUE(browser.waitForRow(24, "Could not download file: cancelled"))
      << browser.pty().screenText();
  EXPECT_EQ(browser.row(0), "# Top");
  EXPECT_FALSE(browser.fileExists("Downloads/silent"));
  // Ctrl+C cancels a download as Esc does, without quitting.
  browser.send(":dl " + http.url("http", "/silent") + "\r");
  ASSERT_TRUE(browser.pty().waitFor([&] {
    return browser.row(23).find(" 0") != std::string::npos;
  })) << browser.pty().screenText();
  browser.press(keys::kCtrlC);
  ASSERT_TRUE(browser.waitForRow(24, "Could not download file: cancelled"))
      << browser.pty().screenText();
  EXPECT_FALSE(browser.pty().waitForExit(100ms));
}

}  // namespace
}  // namespace velloran::e2e
