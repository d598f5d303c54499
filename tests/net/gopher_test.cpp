// The Gopher client: the item type decides the content type before any
// transfer; pages come from a real Gopher server (gophernicus).
#include <curl/curl.h>
#include <gtest/gtest.h>

#include "net/download.h"
#include "net/fetch.h"
#include "net/gopher_client.h"
#include "tests/net/net_fixture.h"

namespace velloran {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::writeFile;

// The item type after the first slash decides: "1" and the root give a menu, "0" is typed by the
// file ending with text/plain as the default, and "h" is HTML. An empty result means the type is
// not supported: images, binaries, the two-character "11", and "/1", which has a type but no
// selector.
TEST(GopherContentTypeTest, ItemTypeGivesTheType) {
  struct Case {
    const char* path;
    const char* url;
    const char* type;
  };
  const Case cases[] = {
      {"/", "gopher://h/", "text/gopher"},
      {"/1/docs", "gopher://h/1/docs", "text/gopher"},
      {"/1/", "gopher://h/1/", "text/gopher"},
      {"/0/a.txt", "gopher://h/0/a.txt", "text/plain"},
      {"/0/notes.md", "gopher://h/0/notes.md", "text/markdown"},
      {"/0/page.gmi", "gopher://h/0/page.gmi", "text/gemini"},
      {"/h/page.html", "gopher://h/h/page.html", "text/html"},
      {"/h/", "gopher://h/h/", "text/html"},
      // The ending test looks at the whole URL, query included.
      {"/0/notes.md", "gopher://h/0/notes.md?x", "text/plain"},
      {"/1", "gopher://h/1", ""},
      {"", "gopher://h", ""},
      {"/I/pic.png", "gopher://h/I/pic.png", ""},
      {"/9/file.zip", "gopher://h/9/file.zip", ""},
      {"/11/x", "gopher://h/11/x", ""},
  };
  // The path and the full URL go in separately; the ending comes from the URL, so "?x" hides
  // ".md".
  for (const auto& c : cases) EXPECT_EQ(gopherContentType(c.path, c.url), c.type) << c.url;
}

class GopherTest : public test::NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    // Skipped before the server starts when the URL helpers are not built.
    REQUIRE_URL_HELPERS();
    const fs::path root = scratch.path() / "gopher";
    writeFile(root / "hello.txt", "hello gopher\n");
    writeFile(root / "notes.md", "# Notes\n");
    writeFile(root / "docs" / "a.txt", "in docs\n");
    // 3,000 bytes, compared in full after the download below.
    writeFile(root / "file.zip", std::string(3'000, 'z'));
    // An ASSERT in SetUp ends the test when gophernicus does not start.
    ASSERT_TRUE(test::startGophernicus(server, root));
  }
  std::string url(const std::string& path, const char* scheme = "gopher") const {
    return std::string(scheme) + "://127.0.0.1:" + std::to_string(server.port) + path;
  }
  std::string menuLine(char type, const std::string& name, const std::string& selector) const {
    return type + name + "\t" + selector + "\t127.0.0.1\t" + std::to_string(server.port) + "\r\n";
  }

  test::ServerProcess server;
};

TEST_F(GopherTest, RealMenusAndFiles) {
  struct Case {
    std::string url;
    bool ok;
    std::string contentType;
    std::string page;
  };
  // The server lists the zip as type 5, and the menu ends with the ".\r\n" line.
  const std::string root =
      menuLine('1', "docs", "/docs/") + menuLine('5', "file.zip", "/file.zip") +
      menuLine('0', "hello.txt", "/hello.txt") + menuLine('0', "notes.md", "/notes.md") + ".\r\n";
  const Case cases[] = {
      {url("/"), true, "text/gopher", root},
      {url(""), true, "text/gopher", root},
      {url("/1/docs/"), true, "text/gopher",
       menuLine('1', "..", "/") + menuLine('0', "a.txt", "/docs/a.txt") + ".\r\n"},
      // gophernicus sends text with CR LF line ends.
      {url("/0/hello.txt"), true, "text/plain", "hello gopher\r\n"},
      {url("/0/notes.md"), true, "text/markdown", "# Notes\r\n"},
      {url("/9/file.zip"), false, "", "Gopher error:\nItem type not supported: /9/file.zip"},
      {url("/1"), false, "", "Gopher error:\nItem type not supported: /1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fetchUrl(c.url), c.ok) << c.url;
    EXPECT_EQ(body(), c.page) << c.url;
    // Every error page is plain text, so a failure always reports text/plain.
    EXPECT_EQ(contentType(), c.ok ? c.contentType : "text/plain") << c.url;
  }
}

TEST_F(GopherTest, DataHoldsTheTypeThenTheBody) {
  ASSERT_TRUE(fetchUrl(url("/0/hello.txt")));
  // The data area holds the content type, its NUL, then the body.
  EXPECT_EQ(std::string(response.data.buffer, response.data.length),
            std::string("text/plain") + '\0' + "hello gopher\r\n");
}

TEST_F(GopherTest, FailedTransferShowsLibcurlsText) {
  // With the listener gone, the connection is refused.
  server.stop();
  EXPECT_FALSE(fetchUrl(url("/0/hello.txt")));
  EXPECT_EQ(body(), curlText(CURLE_COULDNT_CONNECT));
}

// Makes handle creation fail, so fetchUrl gets nullptr; NetTest::TearDown puts curl_easy_init
// back.
CURL* noHandle() { return nullptr; }

TEST_F(GopherTest, NoLibcurlHandleIsAnErrorPage) {
  createCurlHandle = noHandle;
  EXPECT_FALSE(fetchUrl(url("/0/hello.txt")));
  EXPECT_EQ(body(), curlText(CURLE_FAILED_INIT));
  // The URL is still recorded, so the error page can name it.
  EXPECT_EQ(std::string(response.url), url("/0/hello.txt"));
}

TEST_F(GopherTest, SecureGopherGoesToTheGopherClient) {
  // The server speaks no TLS: libcurl's Gopher client fails the handshake,
  // where the HTTP client would have reported a missing status.
  EXPECT_FALSE(fetchUrl(url("/0/hello.txt", "gophers")));
  EXPECT_EQ(body(), curlText(CURLE_SSL_CONNECT_ERROR));
}

TEST_F(GopherTest, UrlSelectorLeadsOutOfGopherspace) {
  test::ServerProcess web;
  ASSERT_TRUE(test::startScripted(web, "http"));
  const std::string page = "http://127.0.0.1:" + std::to_string(web.port) + "/page.html";
  // After the "h" type, a selector of "URL:" plus an address sends the fetch to that address.
  EXPECT_TRUE(fetchUrl(url("/hURL:" + page)));
  EXPECT_EQ(body(), "<p>hello</p>");
  // On success the response URL becomes the target's address.
  EXPECT_EQ(std::string(response.url), page);
  // A failing target: the page is the target's error.
  const std::string missing = "http://127.0.0.1:" + std::to_string(web.port) + "/plain-404";
  EXPECT_FALSE(fetchUrl(url("/hURL:" + missing)));
  EXPECT_EQ(body(), "HTTP error:\n404 Not Found");
  // On failure it stays the gopher URL that was asked for.
  EXPECT_EQ(std::string(response.url), url("/hURL:" + missing));
}

TEST_F(GopherTest, DownloadWithoutResponseCodeSucceeds) {
  DownloadResult result;
  // Gopher sends no response code, yet the download counts as a success and takes its name from
  // the last path segment.
  ASSERT_TRUE(downloadFile(url("/9/file.zip"), "Downloads", result));
  EXPECT_EQ(result.path, "Downloads/file.zip");
  EXPECT_EQ(readFile("Downloads/file.zip"), std::string(3'000, 'z'));
}

}  // namespace
}  // namespace velloran
