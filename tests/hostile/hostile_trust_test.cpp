// Trust on first use against someone on the path: another spelling of a
// pinned host, a known_hosts.txt that cannot be read or written, and a
// Gemini answer whose body never ends.
#include <curl/curl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "net/download.h"
#include "net/fetch.h"
#include "net/gemini_client.h"
#include "tests/hostile/hostile_servers.h"
#include "tests/net/net_fixture.h"
#include "ui/history.h"
#include "ui/navigation.h"
#include "ui/render.h"
#include "ui/ui_state.h"

namespace velloran {
namespace {

namespace fs = std::filesystem;

class HostileTrustTest : public test::NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    transferLimits.connectSeconds = 5;
    transferLimits.idleSeconds = 5;
    fs::create_directory("certs");
  }
  // A pin under `host` with a key the server does not have, as if the
  // capsule had been met before through an honest path.
  static void pinOtherKey(const std::string& host, int port) {
    test::writeFile("known_hosts.txt",
                    host + ":" + std::to_string(port) + " SHA256:" + std::string(64, '0') + "\n");
  }
  static std::string changedPage(const std::string& host, int port) {
    return "Gemini error:\nCertificate of " + host + ":" + std::to_string(port) +
           " changed since it was first trusted.\nRemove its line from known_hosts.txt to "
           "trust the new one.";
  }
};

// Every spelling of a pinned host meets the pin: none of them is a first use.
TEST_F(HostileTrustTest, EverySpellingOfAPinnedHostMeetsThePin) {
  test::HostileGeminiServer gemini(scratch.path() / "certs");
  const int port = gemini.port();
  const std::string p = ":" + std::to_string(port);
  struct Case {
    const char* pinned;  // the canonical host of the pin
    std::vector<std::string> spellings;
  };
  const Case cases[] = {
      {"127.0.0.1",
       {"127.0.0.1", "127.1", "2130706433", "0x7f.1", "0x7F.0.0.1", "0177.0.0.1", "127.0.0.1."}},
      {"localhost", {"localhost", "LOCALHOST", "LocalHost", "localhost."}},
  };
  for (const Case& c : cases) {
    for (const std::string& host : c.spellings) {
      pinOtherKey(c.pinned, port);
      EXPECT_FALSE(fetchUrl("gemini://" + host + p + "/x.gmi")) << host;
      EXPECT_EQ(body(), changedPage(c.pinned, port)) << host;
      // Nothing was added under another spelling.
      EXPECT_EQ(test::readFile("known_hosts.txt"),
                std::string(c.pinned) + p + " SHA256:" + std::string(64, '0') + "\n")
          << host;
    }
  }
}

// A host that is no name or address goes nowhere: refused before the lookup.
TEST_F(HostileTrustTest, HostsWithOtherBytesAreRefusedBeforeAnyLookup) {
  const std::string malformed = curlText(CURLE_URL_MALFORMAT);
  for (const char* url :
       {"gemini://bad_host:1965/", "gemini://user@127.0.0.1:1965/", "gemini://127.0.0.1%2e:1965/",
        "gemini://h\x1b[2J/", "gemini://./", "gemini://a..b/", "gemini://[::1/"}) {
    EXPECT_FALSE(fetchUrl(url)) << url;
    EXPECT_EQ(body(), malformed) << url;
  }
  EXPECT_FALSE(fs::exists("known_hosts.txt"));
}

// A trust file that cannot be read knows nothing, and must not pass every
// key as a first use; one that cannot be written keeps the fetch going and
// says that the key was not kept.
TEST_F(HostileTrustTest, ATrustFileThatFailsIsNeverSilent) {
  test::HostileGeminiServer gemini(scratch.path() / "certs");
  const std::string unreadable =
      "Gemini error:\nknown_hosts.txt cannot be read, so the server's key cannot be checked. "
      "Nothing was sent.";
  struct Case {
    const char* why;
    void (*plant)();
    bool ok;
    std::string page;
    bool keyNotSaved;
  };
  const Case cases[] = {
      {"a directory", [] { fs::create_directory("known_hosts.txt"); }, false, unreadable, false},
      {"a link to a directory", [] { fs::create_directory_symlink("certs", "known_hosts.txt"); },
       false, unreadable, false},
      // Reads, but no write reaches it.
      {"a file that takes no writes",
       [] { fs::create_symlink("/proc/version", "known_hosts.txt"); }, true,
       "# After the close\nThe page.\n", true},
  };
  for (const Case& c : cases) {
    fs::remove("known_hosts.txt");
    c.plant();
    EXPECT_EQ(fetchUrl(gemini.url("/after-close")), c.ok) << c.why;
    EXPECT_EQ(body(), c.page) << c.why;
    EXPECT_EQ(response.keyNotSaved, c.keyNotSaved) << c.why;
  }

  // A download from the server says so too.
  DownloadResult saved;
  testing::internal::CaptureStdout();  // the progress line
  EXPECT_TRUE(downloadFile(gemini.url("/file.bin"), "Downloads", saved));
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(saved.keyNotSaved);

  // The status row says so when the page is opened in the browser.
  screenArea = {0, 0, 80, 25};
  viewport = {0, 0, 79, 24};
  testing::internal::CaptureStdout();
  openUrl(gemini.url("/after-close"));
  redrawPending = true;
  render();
  const std::string screen = testing::internal::GetCapturedStdout();
  EXPECT_NE(screen.find("Server trusted for now: its key could not be saved to known_hosts.txt"),
            std::string::npos)
      << screen;
  history = History{};
  fs::remove("known_hosts.txt");
}

// The page of an answer other than 20 is made from its header, so its body
// is read no further than the page limit, however long the server goes on.
TEST_F(HostileTrustTest, TheBodyOfAFailureIsNotReadWithoutEnd) {
  test::HostileGeminiServer gemini(scratch.path() / "certs");
  EXPECT_FALSE(fetchUrl(gemini.url("/gone-endless")));
  EXPECT_EQ(body(), "Gemini error:\n51 Not Found");

  // The transport stops by itself, for downloads too.
  GeminiCallbacks callbacks;
  const std::string url = gemini.url("/gone-endless");
  callbacks.url = url;
  GeminiTransfer transfer;
  transfer.callbacks = &callbacks;
  EXPECT_EQ(geminiTransfer(url, transfer), GeminiResult::Ok);
  EXPECT_EQ(transfer.status, 51);
  EXPECT_GT(transfer.droppedBytes, 1'000'000u);
  EXPECT_LT(transfer.droppedBytes, 1'100'000u);
}

}  // namespace
}  // namespace velloran
