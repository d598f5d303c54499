// Servers that accept and then say nothing: the browser shows what it is
// waiting for, and Esc gets the user out at once, from a page load of any
// protocol and from a download.
#include <curl/curl.h>
#include <gtest/gtest.h>

#include <string>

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
  for (const std::string& url : urls) {
    typeUrl(browser, url);
    ASSERT_TRUE(browser.waitForRow(23, "Loading " + url)) << browser.pty().screenText();
    browser.press(keys::kEscape);
    ASSERT_TRUE(browser.waitForRow(1, curl_easy_strerror(CURLE_ABORTED_BY_CALLBACK)))
        << url << "\n"
        << browser.pty().screenText();
    EXPECT_EQ(browser.row(0), "Curl error:") << url;
    browser.press("h");
    ASSERT_TRUE(browser.waitForRow(0, "# Top")) << url;
  }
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
  ASSERT_TRUE(browser.waitForRow(24, "Could not download file.")) << browser.pty().screenText();
  EXPECT_EQ(browser.row(0), "# Top");
  EXPECT_FALSE(browser.fileExists("Downloads/silent"));
}

}  // namespace
}  // namespace velloran::e2e
