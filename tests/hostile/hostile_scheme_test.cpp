// Schemes a page or a server may slip past the five the browser fetches: a
// Gopher "URL:" link to file:, dict: or telnet:, a download of one, and a
// page reached under a scheme in capitals whose links must not open files.
#include <curl/curl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "document/flat_document.h"
#include "document/layouts.h"
#include "net/download.h"
#include "net/fetch.h"
#include "tests/hostile/hostile_servers.h"
#include "tests/net/net_fixture.h"
#include "ui/history.h"
#include "ui/navigation.h"
#include "ui/relayout.h"
#include "ui/ui_state.h"

namespace velloran {
namespace {

namespace fs = std::filesystem;

class HostileSchemeTest : public test::NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    REQUIRE_URL_HELPERS();
    transferLimits.connectSeconds = 2;
    transferLimits.idleSeconds = 2;
    test::writeFile("secret.txt", "the secret\n");
    secret = (scratch.path() / "secret.txt").string();
  }
  std::string secret;
};

std::string responseData() { return std::string(response.data.buffer, response.data.length); }

// A menu can label a "URL:" link anything; only the five schemes are
// followed, and nothing else reaches libcurl from it.
TEST_F(HostileSchemeTest, GopherUrlLinksFollowOnlyTheFiveSchemes) {
  test::HostileServer http("http");
  test::HostileServer mute("mute");
  const std::string refused =
      "Gopher error:\nLink not followed: only gemini, gopher, gophers, "
      "http and https links are. Target: ";
  const std::string gopher = "gopher://127.0.0.1:1/hURL:";
  struct Case {
    std::string target;
    bool ok;
    std::string page;
  };
  const Case cases[] = {
      {"file://" + secret, false, refused + "file://" + secret},
      {"FILE://" + secret, false, refused + "FILE://" + secret},
      {"file:///dev/stdin", false, refused + "file:///dev/stdin"},
      {mute.url("dict", "/d:word"), false, refused + mute.url("dict", "/d:word")},
      {mute.url("telnet", "/"), false, refused + mute.url("telnet", "/")},
      {mute.url("ftp", "/x"), false, refused + mute.url("ftp", "/x")},
      {"", false, refused},
      // A known scheme, in any case, goes the normal way.
      {http.url("HTTP", "/ok.txt"), true, "/ok.txt"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fetchUrl(gopher + c.target), c.ok) << c.target;
    EXPECT_EQ(body(), c.page) << c.target;
    EXPECT_EQ(responseData().find("the secret"), std::string::npos) << c.target;
  }
}

// The dl command takes any text after "dl ": libcurl must not copy a local
// file or talk to a local service on its behalf.
TEST_F(HostileSchemeTest, DownloadsSpeakOnlyHttpGopherAndGemini) {
  test::HostileServer mute("mute");
  for (const std::string& url :
       {"file://" + secret, "FILE://" + secret, mute.url("dict", "/d:secret.txt"),
        mute.url("ftp", "/secret.txt")}) {
    DownloadStatus status;
    EXPECT_FALSE(downloadToFile(url, "target", status)) << url;
    EXPECT_EQ(status.transferCode, CURLE_UNSUPPORTED_PROTOCOL) << url;
    EXPECT_EQ(test::readFile("target"), "") << url;
    DownloadResult result;
    EXPECT_FALSE(downloadFile(url, "Downloads", result)) << url;
    EXPECT_TRUE(!fs::exists("Downloads") || fs::is_empty("Downloads")) << url;
  }
}

// A page reached as HTTP:// is a remote page: its relative link goes back
// to the server, and never opens the file that the URL would name on disk.
TEST_F(HostileSchemeTest, ARemotePageNeverCountsAsALocalFile) {
  test::HostileServer http("http");
  const std::string page = http.url("HTTP", "/local-link.gmi");
  // What the link would be, taken as a path beside the page's "file".
  const fs::path decoy =
      fs::path(std::string(page)).lexically_normal().parent_path() / "secret.txt";
  fs::create_directories(decoy.parent_path());
  test::writeFile(decoy, "the secret\n");

  for (const std::string& url : {page, "gopher://127.0.0.1:1/hURL:" + page}) {
    ASSERT_TRUE(fetchUrl(url)) << url << body();
    EXPECT_FALSE(response.localFile) << url;
    viewport = {0, 0, 79, 24};
    relayoutPending = true;
    relayout();
    ASSERT_EQ(document.links.count, 1u) << url;
    selectedLink = 0;
    followSelectedLink();
    EXPECT_EQ(std::string(response.url), http.url("http", "/secret.txt")) << url;
    EXPECT_EQ(body(), "/secret.txt") << url;
    EXPECT_FALSE(response.localFile) << url;
  }
  // A file loaded from the disk is one, whatever its path looks like.
  EXPECT_TRUE(loadLocalFile(decoy.string()));
  EXPECT_TRUE(response.localFile);
  history = History{};
  selectedLink = -1;
}

}  // namespace
}  // namespace velloran
