// A Gemini server's questions answered on the prompt line, in a terminal:
// input (10), sensitive input (11) and a new client certificate (60),
// against a scripted server that logs every request it receives.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "tests/e2e/ui_session.h"
#include "tests/servers/test_servers.h"

namespace velloran::e2e {
namespace {

// Each test gets a scripted Gemini server whose certificate and request log live in serverFiles,
// and which is given clientCertificates as its directory of client certificates.
class UiGeminiQuestions : public ::testing::Test {
 protected:
  // The server certificate must exist before the server starts, since the server is started with
  // it.
  void SetUp() override {
    ASSERT_TRUE(test::makeCertificate(serverFiles.path(), "server"));
    ASSERT_TRUE(test::startScriptedGemini(server, serverFiles.path(), "server", 0,
                                          clientCertificates.path()));
  }
  // Builds a gemini URL on the loopback address with the port the server took.
  std::string url(const std::string& path) const {
    return "gemini://127.0.0.1:" + std::to_string(server.port) + path;
  }
  // Reads every request the server has logged so far, one line each.
  std::string requests() const {
    return test::readFile(std::filesystem::path(serverFiles.path()) / "requests.log");
  }
  // The index of the terminal's last row, where prompts and messages are shown.
  int bottom(Browser& browser) { return browser.pty().rows() - 1; }

  TempDirectory serverFiles;
  TempDirectory clientCertificates;
  test::ServerProcess server;
};

TEST_F(UiGeminiQuestions, InputIsSentAsTheQueryByteForByte) {
  struct Case {
    const char* why;
    const char* path;
    std::string typed;
    std::string shown;  // the prompt line before Enter
    std::string query;  // as the server receives it
  };
  // Reserved bytes become %XX ("%" is %25, " " is %20); multibyte input is encoded byte by byte;
  // the sensitive case shows nine stars for ten typed bytes, one per character.
  const Case cases[] = {
      {"input", "/search", "1% + #x = -1 & ?", "1% + #x = -1 & ?",
       "1%25%20%2B%20%23x%20%3D%20-1%20%26%20%3F"},
      {"unreserved bytes stay", "/search", "a-b.c_d~e", "a-b.c_d~e", "a-b.c_d~e"},
      {"UTF-8 as its bytes", "/search", "\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9", "%C3%A9t%C3%A9"},
      {"sensitive input echoes stars", "/secret", "p4ss w\xC3\xB6rd", "*********",
       "p4ss%20w%C3%B6rd"},
  };
  for (const auto& c : cases) {
    // Removing the log makes each case's expected log hold only its own two requests.
    std::filesystem::remove(std::filesystem::path(serverFiles.path()) / "requests.log");
    // An old query is replaced, not added to.
    Browser browser({}, {url(c.path) + "?again"});
    ASSERT_TRUE(browser.waitForText("Search for?")) << c.why << "\n" << browser.pty().rawOutput();
    EXPECT_TRUE(browser.pty().cursorVisible()) << c.why;
    // The server's question is shown on the bottom row, and what is typed is echoed on row 0.
    EXPECT_EQ(browser.row(bottom(browser)), "Search for?") << c.why;
    browser.press(c.typed);
    EXPECT_EQ(browser.row(0), c.shown) << c.why;
    browser.send(keys::kEnter);
    ASSERT_TRUE(browser.waitForRow(0, "# Query")) << c.why << "\n" << browser.pty().screenText();
    // The first request carries ?again; the answered one carries only the new query in its place.
    EXPECT_EQ(requests(), url(c.path) + "?again\n" + url(c.path) + "?" + c.query + "\n") << c.why;
    EXPECT_FALSE(browser.pty().cursorVisible()) << c.why;
    EXPECT_TRUE(browser.pty().waitFor([&] {
      return browser.pty().title() == "Browser - " + url(c.path) + "?" + c.query;
    })) << c.why;
  }
}

TEST_F(UiGeminiQuestions, EscLeavesTheInputPageAndHistoryAsksAgain) {
  Browser browser({{"page.gmi", "# Start\n=> " + url("/search") + " Search\n"}}, {"page.gmi"});
  ASSERT_TRUE(browser.waitForRow(0, "# Start"));
  browser.press(keys::kTab);
  browser.send(keys::kEnter);  // reached through a link
  ASSERT_TRUE(browser.waitForText("Search for?"));
  browser.press(keys::kEscape);
  // Escape does not send an empty query: the status-10 answer is shown as an error page.
  EXPECT_EQ(browser.row(0), "Gemini error:");
  EXPECT_EQ(browser.row(1), "10 (Input Expected)");
  EXPECT_FALSE(browser.pty().cursorVisible());
  browser.press("h");
  ASSERT_TRUE(browser.waitForRow(0, "# Start"));
  browser.send("l");  // through the history
  ASSERT_TRUE(browser.waitForText("Search for?"));
  EXPECT_TRUE(browser.pty().cursorVisible());
  // The query page shows the sent query on row 1.
  browser.press("x\r");
  EXPECT_TRUE(browser.waitForRow(1, "x"));
  // g opens the address prompt holding the current URL; the two DELs take off its "?x".
  browser.press("g");  // and through a typed address: the query taken off
  browser.press(std::string(2, '\x7f'));
  EXPECT_EQ(browser.row(0), url("/search"));
  browser.send(keys::kEnter);
  ASSERT_TRUE(browser.waitForText("Search for?"));
  EXPECT_TRUE(browser.pty().cursorVisible());
  // The prompt starts empty, not holding the earlier "x".
  EXPECT_EQ(browser.row(0), "");
}

TEST_F(UiGeminiQuestions, TooLongAnInputIsRefusedNotCut) {
  Browser browser({}, {url("/search")});
  ASSERT_TRUE(browser.waitForText("Search for?"));
  const std::string base = url("/search") + "?";
  // Each space takes three bytes of the request.
  const size_t fits = (1024 - base.size()) / 3;
  browser.press(std::string(fits + 1, ' '));
  browser.press(keys::kEnter);
  EXPECT_EQ(browser.row(bottom(browser)), "Too long by " +
                                              std::to_string(base.size() + 3 * (fits + 1) - 1024) +
                                              " bytes: a request holds at most 1024");
  EXPECT_TRUE(browser.pty().cursorVisible()) << "the prompt stays open";
  // One space fewer fits within 1024, so this request is sent.
  browser.press(keys::kBackspace);
  browser.send(keys::kEnter);
  ASSERT_TRUE(browser.waitForRow(0, "# Query"));
  std::string query;
  for (size_t i = 0; i < fits; ++i) query += "%20";
  // The log holds the first request without a query, then the accepted one.
  EXPECT_EQ(requests(), url("/search") + "\n" + base + query + "\n");
}

TEST_F(UiGeminiQuestions, ACertificateIsMadeBoundAndSent) {
  Browser browser({{"page.gmi", "# Start\n=> " + url("/private") + " Private\n"}}, {"page.gmi"});
  ASSERT_TRUE(browser.waitForRow(0, "# Start"));
  // The server trusts what the browser stores.
  std::filesystem::create_directory_symlink(clientCertificates.path(),
                                            browser.directory() + "/identities");
  browser.press(keys::kTab);
  browser.send(keys::kEnter);
  ASSERT_TRUE(browser.waitForText("Name a new client certificate for 127.0.0.1/private"))
      << browser.pty().screenText();
  EXPECT_EQ(browser.row(2), "Sign in with a certificate");
  // A name holding "/" is refused with the rule on the bottom row, and the prompt stays open.
  browser.press("no/slash\r");
  EXPECT_EQ(browser.row(bottom(browser)),
            "A certificate name is letters, digits, \".\", \"_\" and \"-\"");
  // Eight DELs erase the eight characters of "no/slash".
  browser.press(std::string(8, '\x7f') + "alice");
  browser.send(keys::kEnter);
  ASSERT_TRUE(browser.waitForRow(0, "# Hello alice")) << browser.pty().screenText();
  // The binding is written as host, port and path, then the certificate name.
  EXPECT_EQ(browser.file("identities.txt"),
            "127.0.0.1:" + std::to_string(server.port) + "/private alice\n");
  // The private key is written readable and writable by its owner only.
  struct stat key {};
  ASSERT_EQ(stat((browser.directory() + "/identities/alice.key").c_str(), &key), 0);
  EXPECT_EQ(key.st_mode & 0777, 0600u);

  // Unbinding empties identities.txt but keeps the certificate, so use can bind it again.
  browser.press(":identity off\r");
  EXPECT_EQ(browser.row(bottom(browser)), "Certificate alice is no longer sent to 127.0.0.1:" +
                                              std::to_string(server.port) + "/private");
  EXPECT_EQ(browser.file("identities.txt"), "");
  browser.press(":identity use alice\r");
  EXPECT_EQ(browser.row(bottom(browser)),
            "Certificate alice is sent to 127.0.0.1:" + std::to_string(server.port) + "/private");
  browser.press(":identity\r");
  EXPECT_TRUE(browser.waitForRow(0, "127.0.0.1:" + std::to_string(server.port) + "/private alice"));
}

TEST_F(UiGeminiQuestions, EscMakesNoCertificate) {
  Browser browser({}, {url("/private")});
  ASSERT_TRUE(browser.waitForText("Name a new client certificate"));
  // Escape answers nothing: the status-60 page is shown and no identity file or directory is
  // written.
  browser.press(keys::kEscape);
  EXPECT_EQ(browser.row(1), "60 (Client Certificates)");
  EXPECT_FALSE(browser.fileExists("identities.txt"));
  EXPECT_FALSE(browser.fileExists("identities"));
}

}  // namespace
}  // namespace velloran::e2e
