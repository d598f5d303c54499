// The HTTP client and downloads against a real web server (nginx).
#include <curl/curl.h>
#include <gtest/gtest.h>

#include "net/download.h"
#include "net/fetch.h"
#include "tests/net/net_fixture.h"

namespace velloran {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::writeFile;

class HttpNginxTest : public test::NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    const fs::path www = scratch.path() / "www";
    writeFile(www / "index.html", "<html><body><p>Real page</p></body></html>\n");
    writeFile(www / "page.txt", "Plain text\n");
    writeFile(www / "data.json", "{}\n");
    writeFile(www / "notes.md", "# Notes\n");
    writeFile(www / "dir" / "index.html", "<p>dir</p>\n");
    // 70,000 bytes, compared byte for byte after the download.
    writeFile(www / "files" / "archive.bin", std::string(70'000, 'b'));
    ASSERT_TRUE(test::startNginx(server, scratch.path() / "nginx", www));
  }
  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(server.port) + path;
  }

  test::ServerProcess server;
};

TEST_F(HttpNginxTest, RealPagesAndRealErrors) {
  struct Case {
    const char* path;
    bool ok;
    std::string contentType;
    std::string page;
  };
  const Case cases[] = {
      {"/index.html", true, "text/html", "<html><body><p>Real page</p></body></html>\n"},
      {"/page.txt", true, "text/plain", "Plain text\n"},
      {"/notes.md", true, "application/octet-stream", "# Notes\n"},
      {"/data.json", false, "", unsupportedPage("application/json", url("/data.json"))},
      {"/missing.html", false, "", "HTTP error:\n404 Not Found"},
      {"/dir", false, "", "HTTP error:\n301 Moved Permanently\nLocation: " + url("/dir/")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fetchUrl(url(c.path)), c.ok) << c.path;
    EXPECT_EQ(body(), c.page) << c.path;
    // Failures show a plain-text error page.
    EXPECT_EQ(contentType(), c.ok ? c.contentType : "text/plain") << c.path;
  }
}

TEST_F(HttpNginxTest, StoppedServerIsAConnectError) {
  server.stop();
  EXPECT_FALSE(fetchUrl(url("/index.html")));
  EXPECT_EQ(body(), curlText(CURLE_COULDNT_CONNECT));
}

TEST_F(HttpNginxTest, DownloadLandsUnderItsName) {
  // Skipped when fileNameFromUrl and the other URL helpers are not built.
  REQUIRE_URL_HELPERS();
  DownloadResult result;
  ASSERT_TRUE(downloadFile(url("/files/archive.bin"), "Downloads", result));
  EXPECT_EQ(result.path, "Downloads/archive.bin");
  EXPECT_EQ(result.contentType, "application/octet-stream");
  EXPECT_EQ(result.message, "");
  EXPECT_EQ(readFile("Downloads/archive.bin"), std::string(70'000, 'b'));
  // Exactly one entry: the download leaves no other file behind.
  EXPECT_EQ(std::distance(fs::directory_iterator("Downloads"), fs::directory_iterator()), 1);

  EXPECT_FALSE(downloadFile(url("/files/missing.bin"), "Downloads", result));
  EXPECT_EQ(result.path, "");
  EXPECT_EQ(result.message, "Could not download file: HTTP 404 Not Found");
  // Still one entry: nothing of the 404 answer is saved.
  EXPECT_EQ(std::distance(fs::directory_iterator("Downloads"), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace velloran
