// The HTTP client against a scripted server that sends exact bytes: status
// lines, header spellings, Content-Length against the body, redirects,
// refused types, stalls and endless bodies.
#include <curl/curl.h>
#include <gtest/gtest.h>

#include "net/fetch.h"
#include "tests/net/net_fixture.h"

namespace velloran {
namespace {

class HttpScriptedTest : public test::NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    ASSERT_TRUE(test::startScripted(server, "http"));
  }
  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(server.port) + path;
  }

  test::ServerProcess server;
};

TEST_F(HttpScriptedTest, AnswersBecomePagesOrErrorPages) {
  struct Case {
    const char* path;
    bool ok;
    std::string contentType;  // success only
    std::string page;         // success: the body; failure: the error page
  };
  const Case cases[] = {
      {"/page.html", true, "text/html; charset=utf-8", "<p>hello</p>"},
      {"/lower-names", true, "text/plain", "hi"},
      {"/chunked", true, "text/plain", "first second"},
      {"/notes.md", true, "application/octet-stream", "# Notes"},
      // The second space of the status line is required; the reason is not.
      {"/no-reason", false, "", curlText(CURLE_WRITE_ERROR)},
      {"/empty-reason", true, "text/plain", "hi"},
      {"/json-404", false, "", unsupportedPage("application/json", url("/json-404"))},
      {"/plain-404", false, "", "HTTP error:\n404 Not Found"},
      {"/teapot", false, "", "HTTP error:\n418 (Client Error)"},
      {"/upper-type", false, "", unsupportedPage("TEXT/plain", url("/upper-type"))},
      {"/no-type", false, "", curlText(CURLE_WRITE_ERROR)},
      {"/moved-301", false, "", "HTTP error:\n301 Moved Permanently\nLocation: " + url("/new")},
      // Text without a layout of its own is shown as plain text.
      {"/script.py", true, "text/x-python", "print('hi')\n# not a heading\n"},
      {"/picture.png", false, "", "Content type not supported: image/png"},
      {"/found-302", false, "", "HTTP error:\n302 Found"},
      {"/moved-308", false, "",
       "HTTP error:\n308 Permanent Redirect\nLocation: http://elsewhere.example/x"},
      {"/short-body", false, "", curlText(CURLE_PARTIAL_FILE)},
      // libcurl goes by the chunks and ignores the length; the client does not.
      {"/chunked-length", false, "", curlText(CURLE_WRITE_ERROR)},
      {"/length-junk", true, "text/plain", "twelve bytes"},
      // libcurl refuses a negative length before the header callback sees it.
      {"/length-negative", false, "", curlText(CURLE_WEIRD_SERVER_REPLY)},
      {"/length-over", false, "", "Page too large: 1000001 bytes (the limit is 1,000,000)"},
      // Allowed by the header test, but it cannot fit behind the header lines.
      {"/length-max", false, "",
       "Page too large: more than 1,000,000 bytes (the limit is 1,000,000)"},
      {"/endless", false, "", "Page too large: more than 1,000,000 bytes (the limit is 1,000,000)"},
  };
  for (const auto& c : cases) {
    const std::string target = url(c.path);
    EXPECT_EQ(fetchUrl(target), c.ok) << c.path;
    EXPECT_EQ(body(), c.page) << c.path;
    EXPECT_EQ(contentType(), c.ok ? c.contentType : "text/plain") << c.path;
    EXPECT_EQ(std::string(response.url), target) << c.path;
  }
}

TEST_F(HttpScriptedTest, DataHoldsTheHeaderLinesThenTheBody) {
  ASSERT_TRUE(fetchUrl(url("/page.html")));
  EXPECT_EQ(std::string(response.data.buffer, response.data.length),
            "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n"
            "Content-Length: 12\r\n\r\n<p>hello</p>");
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.contentLength, 12);
}

TEST_F(HttpScriptedTest, FailedFetchLeavesAPlainTextPage) {
  ASSERT_FALSE(fetchUrl(url("/plain-404")));
  const std::string expected =
      std::string("text/plain") + '\0' + "HTTP error:\n404 Not Found\n\nURL: " + url("/plain-404");
  EXPECT_EQ(std::string(response.data.buffer, response.data.length), expected);
  EXPECT_EQ(response.errorKind, 0);
}

TEST_F(HttpScriptedTest, SilentServerTimesOut) {
  transferLimits.idleSeconds = 1;
  EXPECT_FALSE(fetchUrl(url("/stall")));
  EXPECT_EQ(body(), curlText(CURLE_OPERATION_TIMEDOUT));
}

TEST_F(HttpScriptedTest, TheListenerHearsThePageAndCanStopIt) {
  test::listen(3);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(fetchUrl(url("/stall")));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "the network code never draws";
  // A stop is the user's wish, not a failure: no error page is made, and
  // the caller puts its page back.
  EXPECT_TRUE(transferCancelled());
  EXPECT_EQ(body().find("Curl error"), std::string::npos) << body();
  EXPECT_EQ(test::heard.pagesStarted, std::vector<std::string>{url("/stall")});
  EXPECT_EQ(test::heard.pageReports, 4);
  EXPECT_EQ(test::heard.downloadReports, 0);
}

// The lines every error page ends with: the address, which the plain-text
// layout makes a link, and for a type the browser does not show, how to
// download it.
TEST_F(HttpScriptedTest, ErrorPagesNameTheirAddress) {
  const std::string hint =
      "\nTo save it to Downloads: Tab to select the address, then G and Enter.";
  const struct {
    const char* path;
    std::string tail;
  } cases[] = {
      {"/plain-404", "\n\nURL: " + url("/plain-404")},
      {"/moved-301", "\n\nURL: " + url("/moved-301")},
      {"/picture.png", "\n\nURL: " + url("/picture.png") + hint},
      {"/json-404", "\n\nURL: " + url("/json-404") + hint},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(fetchUrl(url(c.path))) << c.path;
    EXPECT_TRUE(wholeBody().ends_with(c.tail)) << c.path << "\n" << wholeBody();
    EXPECT_FALSE(transferCancelled()) << c.path;
  }
}

CURL* noHandle() { return nullptr; }

TEST_F(HttpScriptedTest, NoLibcurlHandleIsAnErrorPageForTheUrl) {
  createCurlHandle = noHandle;
  EXPECT_FALSE(fetchUrl(url("/page.html")));
  EXPECT_EQ(body(), curlText(CURLE_FAILED_INIT));
  EXPECT_EQ(std::string(response.url), url("/page.html"));
}

// Any scheme but the five ends in the HTTP client, where libcurl is held
// to http and https: file:, dict:, telnet: and the rest never run. A
// scheme in capitals is the scheme all the same.
TEST_F(HttpScriptedTest, OtherSchemesAreRefusedByLibcurl) {
  test::writeFile("secret.txt", "the secret\n");
  const std::string secret = "file://" + (scratch.path() / "secret.txt").string();
  const std::string port = std::to_string(server.port);
  const struct {
    std::string url;
    std::string page;
  } cases[] = {
      {secret, curlText(CURLE_UNSUPPORTED_PROTOCOL)},
      {"FILE://" + (scratch.path() / "secret.txt").string(), curlText(CURLE_UNSUPPORTED_PROTOCOL)},
      {"dict://127.0.0.1:" + port + "/d:word", curlText(CURLE_UNSUPPORTED_PROTOCOL)},
      {"telnet://127.0.0.1:" + port + "/", curlText(CURLE_UNSUPPORTED_PROTOCOL)},
      {"ftp://127.0.0.1:" + port + "/x", curlText(CURLE_UNSUPPORTED_PROTOCOL)},
      // The Gemini client, on a port nobody listens on.
      {"GEMINI://127.0.0.1:1/", curlText(CURLE_COULDNT_CONNECT)},
      {"HTTP://127.0.0.1:" + port + "/page.html", "<p>hello</p>"},
  };
  for (const auto& c : cases) {
    fetchUrl(c.url);
    EXPECT_EQ(body(), c.page) << c.url;
    const std::string data(response.data.buffer, response.data.length);
    EXPECT_EQ(data.find("the secret"), std::string::npos) << c.url;
  }
}

}  // namespace
}  // namespace velloran

namespace velloran {
namespace {

TEST_F(HttpScriptedTest, CharsetsAreConvertedOrRefused) {
  EXPECT_TRUE(fetchUrl(url("/latin1.txt")));
  EXPECT_EQ(body(), "caf\xC3\xA9\n");
  EXPECT_FALSE(fetchUrl(url("/klingon.txt")));
  EXPECT_EQ(body(), "Charset not supported: x-klingon");
}

}  // namespace
}  // namespace velloran
