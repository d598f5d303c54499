// The Gemini client and downloads against a real Gemini server
// (molly-brown) on a port of its own.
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

// Served as index.gmi and expected back byte for byte as the body of "/".
const std::string kIndex = "# Molly\n=> sub/ Sub\nWelcome\n";

class GeminiMollyTest : public test::NetTest {
 protected:
  // The capsule holds a gemtext index, a plain text page, a subdirectory with its own index, and a
  // 5,000-byte file; molly-brown is then started on it with its settings under scratch/molly.
  void SetUp() override {
    NetTest::SetUp();
    const fs::path docs = scratch.path() / "capsule";
    writeFile(docs / "index.gmi", kIndex);
    writeFile(docs / "page.txt", "plain\n");
    writeFile(docs / "sub" / "index.gmi", "# Sub\n");
    writeFile(docs / "files" / "data.bin", std::string(5'000, 'd'));
    ASSERT_TRUE(test::startMollyBrown(server, scratch.path() / "molly", docs));
  }
  std::string url(const std::string& path, const std::string& host = "127.0.0.1") const {
    return "gemini://" + host + ":" + std::to_string(server.port) + path;
  }

  test::ServerProcess server;
};

TEST_F(GeminiMollyTest, RealPagesAndRealErrors) {
  struct Case {
    std::string url;
    bool ok;
    std::string contentType;  // success only
    std::string page;
  };
  const Case cases[] = {
      {url("/"), true, "text/gemini", kIndex},
      {url("/sub/"), true, "text/gemini", "# Sub\n"},
      // The server's own reason follows the status text.
      {url("/missing.gmi"), false, "", "Gemini error:\n51 Not Found\nNot found!"},
      // Every type the browser has a layout for is shown, over Gemini too.
      {url("/page.txt"), true, "text/plain; charset=utf-8", "plain\n"},
      // The server serves only the host it was set up for.
      {url("/", "localhost"), false, "",
       "Gemini error:\n53 Proxy Request Refused\nNo proxying to other hosts or ports!"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fetchUrl(c.url), c.ok) << c.url;
    EXPECT_EQ(body(), c.page) << c.url;
    // A failure is always shown as a text/plain error page, so only successes check the served
    // type.
    EXPECT_EQ(contentType(), c.ok ? c.contentType : "text/plain") << c.url;
  }
}

// Asking for /sub without the slash draws a 31 redirect, shown as the full URL ending in /sub/.
TEST_F(GeminiMollyTest, DirectoryRedirectIsShownResolved) {
  REQUIRE_URL_HELPERS();
  EXPECT_FALSE(fetchUrl(url("/sub")));
  EXPECT_EQ(body(), "Gemini error:\n31 Permanent Redirection\nLocation: " + url("/sub/"));
}

// The stored line is "host:port SHA256:" followed by the SHA-256 of the server's public key in DER
// form; substr(0, 64) keeps sha256sum's 64 hex digits and drops the rest of its line.
TEST_F(GeminiMollyTest, FirstContactStoresTheKeyOfTheServer) {
  ASSERT_TRUE(fetchUrl(url("/")));
  const std::string key =
      test::commandOutput("openssl x509 -in '" + (scratch.path() / "molly" / "molly.pem").string() +
                          "' -pubkey -noout | openssl pkey -pubin -outform DER | sha256sum");
  EXPECT_EQ(readFile("known_hosts.txt"),
            "127.0.0.1:" + std::to_string(server.port) + " SHA256:" + key.substr(0, 64) + "\n");
}

// The file lands under its last path segment in Downloads with type application/octet-stream; the
// failed download reports the Gemini status and leaves exactly one entry in the directory.
TEST_F(GeminiMollyTest, DownloadLandsUnderItsName) {
  REQUIRE_URL_HELPERS();
  DownloadResult result;
  ASSERT_TRUE(downloadFile(url("/files/data.bin"), "Downloads", result));
  EXPECT_EQ(result.path, "Downloads/data.bin");
  EXPECT_EQ(result.contentType, "application/octet-stream");
  EXPECT_EQ(readFile("Downloads/data.bin"), std::string(5'000, 'd'));
  EXPECT_FALSE(downloadFile(url("/files/missing.bin"), "Downloads", result));
  EXPECT_EQ(result.message, "Could not download file: Gemini 51 Not Found");
  EXPECT_EQ(std::distance(fs::directory_iterator("Downloads"), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace velloran
