// What a malicious or broken server can send to a page fetch: bodies and
// header lines without end, a flood of headers, junk instead of TLS, bytes
// after the TLS close, escape sequences in the Gemini meta. Every fetch
// ends with the page or an error page, in bounded memory and time.
#include <curl/curl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/fetch.h"
#include "platform/terminal.h"
#include "tests/hostile/hostile_servers.h"
#include "tests/net/net_fixture.h"
#include "ui/transfer_feedback.h"

namespace velloran {
namespace {

class HostileServerTest : public test::NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    // Short limits keep the test short; they hold at any length.
    transferLimits.connectSeconds = 2;
    transferLimits.idleSeconds = 2;
  }
  void TearDown() override {
    setKeySource(nullptr, nullptr);
    NetTest::TearDown();
  }
};

const std::string kTooLarge = "Page too large: more than 1,000,000 bytes (the limit is 1,000,000)";

struct FetchCase {
  const char* why;
  std::string url;
  bool ok;
  std::string page;  // what the Response body holds: the page or the error page
};

void expectPages(const std::vector<FetchCase>& cases) {
  for (const FetchCase& c : cases) {
    EXPECT_EQ(fetchUrl(c.url), c.ok) << c.why;
    EXPECT_EQ(test::pageWithoutAddress(), c.page) << c.why;
    EXPECT_EQ(std::string(response.url), c.url) << c.why;
  }
}

TEST_F(HostileServerTest, HttpAnswersWithoutEnd) {
  test::HostileServer http("http");
  expectPages({
      // Framed by the closing connection only, and never closed.
      {"body without end", http.url("http", "/endless-body"), false, kTooLarge},
      // libcurl refuses a header line above its own limit (100 KB).
      {"endless header line", http.url("http", "/endless-header-line"), false,
       curlText(CURLE_OUT_OF_MEMORY)},
      // libcurl caps the whole header block (300 KB), well inside the
      // 1,000,000 bytes the header lines may fill in the Response.
      {"header flood", http.url("http", "/header-flood"), false, curlText(CURLE_RECV_ERROR)},
  });
}

TEST_F(HostileServerTest, GopherBodyWithoutEnd) {
  REQUIRE_URL_HELPERS();
  test::HostileServer gopher("gopher");
  expectPages({{"endless text item", gopher.url("gopher", "/0/endless"), false, kTooLarge}});
}

TEST_F(HostileServerTest, GeminiHeadersAndClosesThatBreakTheRules) {
  test::HostileGeminiServer gemini(scratch.path());
  const std::string escapes = test::escapeRun(1024);
  expectPages({
      // Collected up to its limit of 1,029 bytes, then given up.
      {"header line without end", gemini.url("/endless-header"), false,
       curlText(CURLE_WRITE_ERROR)},
      // The longest meta there is, all escape sequences: the type is
      // refused; the page shows it (the renderer turns its controls into
      // U+FFFD).
      {"meta of 1,024 bytes of escapes", gemini.url("/meta-escapes"), false,
       unsupportedPage(escapes, gemini.url("/meta-escapes"))},
      // The status text comes from the browser, never from the meta.
      {"input request with escapes", gemini.url("/input-escapes"), false,
       "Gemini error:\n10 (Input Expected)"},
      // Bytes after the close notification are never read.
      {"bytes after the TLS close", gemini.url("/after-close"), true,
       "# After the close\nThe page.\n"},
  });
  // A redirect target of escapes cannot be resolved: the line ends after
  // "Location: ", and nothing of the target reaches the page.
  EXPECT_FALSE(fetchUrl(gemini.url("/redirect-escapes")));
  EXPECT_EQ(body(), "Gemini error:\n31 Permanent Redirection\nLocation: ");
}

TEST_F(HostileServerTest, JunkInsteadOfATlsHandshake) {
  struct Case {
    const char* variant;
    CURLcode code;
  };
  const Case cases[] = {
      {"bytes", CURLE_SSL_CONNECT_ERROR},    // no TLS record at all
      {"endless", CURLE_SSL_CONNECT_ERROR},  // junk without end
      {"record", CURLE_OPERATION_TIMEDOUT},  // a record that never completes
  };
  for (const Case& c : cases) {
    test::HostileServer junk("tls-garbage", {"--variant", c.variant});
    // Our own TLS client, and libcurl's.
    for (const char* scheme : {"gemini", "https"}) {
      EXPECT_FALSE(fetchUrl(junk.url(scheme, "/"))) << scheme << " " << c.variant;
      EXPECT_EQ(body(), curlText(c.code)) << scheme << " " << c.variant;
    }
  }
}

// Esc on the real keyboard path: the key reader hands out Esc once the
// transfer has asked for keys before.
int waitingCalls = 0;
bool escapeAfterAFewCalls() { return ++waitingCalls > 1; }
int escapeKey() { return kKeyEscape; }

TEST_F(HostileServerTest, EscCancelsASilentServerOfEveryProtocol) {
  test::HostileServer http("http");
  test::HostileServer mute("mute");
  test::HostileGeminiServer gemini(scratch.path());
  transferLimits.connectSeconds = 60;
  transferLimits.idleSeconds = 60;
  // As the key loop has it: the loading line, and Esc read from the keys.
  installTransferFeedback();
  cancelRequested = escapeKeyPressed;
  setKeySource(escapeKey, escapeAfterAFewCalls);
  const std::string urls[] = {http.url("http", "/silent"), gemini.url("/silent"),
                              mute.url("gemini", "/"), mute.url("gopher", "/1/")};
  for (const std::string& url : urls) {
    if (url.starts_with("gopher") && !test::urlHelpersBuilt()) continue;
    waitingCalls = 0;
    testing::internal::CaptureStdout();  // the loading line
    const bool ok = fetchUrl(url);
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(ok) << url;
    // Cancelled, not failed: the caller keeps its page, so no error page.
    EXPECT_TRUE(transferCancelled()) << url;
  }
}

}  // namespace
}  // namespace velloran
