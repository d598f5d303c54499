// The Gemini client against a scripted server that sends exact bytes:
// split and over-long headers, closes with and without the TLS close
// notification, redirects, stalls and endless bodies, a changed key.
#include <curl/curl.h>
#include <gtest/gtest.h>

#include "net/fetch.h"
#include "net/gemini_trust.h"
#include "tests/net/net_fixture.h"

namespace velloran {
namespace {

using test::readFile;

class GeminiScriptedTest : public test::NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    ASSERT_TRUE(test::makeCertificate(scratch.path(), "a"));
    ASSERT_TRUE(test::startScriptedGemini(server, scratch.path(), "a"));
  }
  std::string url(const std::string& path) const {
    return "gemini://127.0.0.1:" + std::to_string(server.port) + path;
  }
  std::string requests() const { return readFile(scratch.path() / "requests.log"); }

  test::ServerProcess server;
};

TEST_F(GeminiScriptedTest, AnswersBecomePagesOrErrorPages) {
  const std::string gemtext = "# Scripted\n=> other.gmi Other\nText line\n";
  struct Case {
    const char* path;
    bool ok;
    std::string contentType;  // success: the type; failure: ignored
    std::string page;         // success: the body; failure: the error page
  };
  const Case cases[] = {
      // The body that arrives in the same read as the header is kept.
      {"/index.gmi", true, "text/gemini", gemtext},
      {"/lang.gmi", true, "text/gemini", gemtext},
      {"/space.gmi", false, "", "Content type not supported: text/gemini "},
      {"/plain.txt", false, "", "Content type not supported: text/plain"},
      {"/image.png", false, "", "Content type not supported: image/png"},
      // The header line may come over several TLS records.
      {"/split", true, "text/gemini", "# Split body\n"},
      {"/split-crlf", true, "text/gemini", "# After CR\n"},
      // Two digits, a space, 1,024 bytes of meta, CR LF: the longest header.
      {"/meta-1024", true, "text/gemini", "# Long meta\n"},
      {"/meta-1025", false, "", curlText(CURLE_WRITE_ERROR)},
      {"/missing", false, "", "Gemini error:\n51 Not Found"},
      // Without the TLS close the status cannot be trusted to be whole.
      {"/missing-abrupt", false, "", curlText(CURLE_SSL_CONNECT_ERROR)},
      {"/page-abrupt", true, "text/gemini", "# Partial\n"},
      {"/input", false, "", "Gemini error:\n10 (Input Expected)"},
      {"/bad-status", false, "", curlText(CURLE_WRITE_ERROR)},
      {"/incomplete", false, "", curlText(CURLE_WRITE_ERROR)},
      {"/empty", false, "", curlText(CURLE_WRITE_ERROR)},
  };
  for (const auto& c : cases) {
    const std::string target = url(c.path);
    EXPECT_EQ(fetchUrl(target), c.ok) << c.path;
    EXPECT_EQ(body(), c.page) << c.path;
    EXPECT_EQ(std::string(response.url), target) << c.path;
    EXPECT_EQ(contentType(), c.ok ? c.contentType : "text/plain") << c.path;
  }
}

TEST_F(GeminiScriptedTest, DataHoldsTheHeaderLineThenTheBody) {
  ASSERT_TRUE(fetchUrl(url("/split")));
  EXPECT_EQ(std::string(response.data.buffer, response.data.length),
            "20 text/gemini\r\n# Split body\n");
}

// The fragment is the reader's own: it never reaches the server.
TEST_F(GeminiScriptedTest, RequestIsTheUrlWithoutItsFragmentAndCrLf) {
  const struct {
    const char* path;
    const char* sent;
  } cases[] = {
      {"/index.gmi?q=1#frag", "/index.gmi?q=1"},
      {"/index.gmi#", "/index.gmi"},
      {"/index.gmi?q=a#b#c", "/index.gmi?q=a"},
      {"/index.gmi", "/index.gmi"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(scratch.path() / "requests.log");
    ASSERT_TRUE(fetchUrl(url(c.path))) << c.path;
    EXPECT_EQ(requests(), url(c.sent) + "\n") << c.path;
  }
}

TEST_F(GeminiScriptedTest, RelativeRedirectIsShownResolved) {
  REQUIRE_URL_HELPERS();
  EXPECT_FALSE(fetchUrl(url("/dir/redirect")));
  EXPECT_EQ(body(), "Gemini error:\n31 Permanent Redirection\nLocation: " + url("/dir/new.gmi"));
}

TEST_F(GeminiScriptedTest, EndlessGemtextStopsAtTheBufferAndShowsWhatFitted) {
  ASSERT_TRUE(fetchUrl(url("/endless.gmi")));
  EXPECT_EQ(response.errorKind, static_cast<int32_t>(FetchError::OutOfMemory));
  EXPECT_GT(response.body.size(), 900'000u);
  EXPECT_LE(response.data.length + 1, Response::kDataCapacity);
}

TEST_F(GeminiScriptedTest, EndlessBodyOfAnotherTypeIsOutOfMemory) {
  // Accepted as gemtext by its extension, but not exactly "text/gemini".
  EXPECT_FALSE(fetchUrl(url("/endless.bin?x.gmi")));
  EXPECT_EQ(body(), "Page too large: more than 1,000,000 bytes (the limit is 1,000,000)");
}

TEST_F(GeminiScriptedTest, SilentServerTimesOut) {
  transferLimits.idleSeconds = 1;
  // Silent before the header: nothing to show.
  EXPECT_FALSE(fetchUrl(url("/stall-header")));
  EXPECT_EQ(body(), curlText(CURLE_OPERATION_TIMEDOUT));
  // Silent after part of a gemtext page: the part is shown.
  EXPECT_TRUE(fetchUrl(url("/stall")));
  EXPECT_EQ(body(), "# Before the stall\n");
}

TEST_F(GeminiScriptedTest, TheListenerHearsThePageAndCanStopIt) {
  test::listen(3);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(fetchUrl(url("/stall")));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "the network code never draws";
  // The caller puts its page back: no error page is made for a stop.
  EXPECT_TRUE(transferCancelled());
  EXPECT_EQ(body().find("Curl error"), std::string::npos) << body();
  EXPECT_EQ(test::heard.pagesStarted, std::vector<std::string>{url("/stall")});
  EXPECT_EQ(test::heard.pageReports, 4);
  EXPECT_EQ(test::heard.downloadReports, 0);
}

TEST_F(GeminiScriptedTest, KeyIsTrustedOnFirstUseAndAChangeIsRefused) {
  const std::string hostPort = "127.0.0.1:" + std::to_string(server.port);
  ASSERT_TRUE(fetchUrl(url("/index.gmi")));
  const std::string known = readFile("known_hosts.txt");
  const std::string expectedKey =
      test::commandOutput("openssl x509 -in '" + (scratch.path() / "a.pem").string() +
                          "' -pubkey -noout | openssl pkey -pubin -outform DER | sha256sum");
  EXPECT_EQ(known, hostPort + " SHA256:" + expectedKey.substr(0, 64) + "\n");
  ASSERT_TRUE(fetchUrl(url("/index.gmi")));  // the same key goes on
  EXPECT_EQ(readFile("known_hosts.txt"), known);

  // The same server with another key.
  const int port = server.port;
  server.stop();
  ASSERT_TRUE(test::makeCertificate(scratch.path(), "b"));
  std::filesystem::remove(scratch.path() / "requests.log");
  ASSERT_TRUE(test::startScriptedGemini(server, scratch.path(), "b", port));
  EXPECT_FALSE(fetchUrl(url("/index.gmi")));
  EXPECT_EQ(body(), "Gemini error:\nCertificate of " + hostPort +
                        " changed since it was first trusted.\nRemove its line from "
                        "known_hosts.txt to trust the new one.");
  EXPECT_EQ(requests(), "") << "the request went to a server with another key";
  EXPECT_EQ(readFile("known_hosts.txt"), known);

  // Once the line is removed the new key is trusted.
  std::filesystem::remove("known_hosts.txt");
  EXPECT_TRUE(fetchUrl(url("/index.gmi")));
}

}  // namespace
}  // namespace velloran
