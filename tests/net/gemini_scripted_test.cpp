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
      {"/lang.gmi", true, "text/gemini; lang=en", gemtext},
      {"/space.gmi", true, "text/gemini ;lang=en", gemtext},
      {"/image.png", false, "", unsupportedPage("image/png", url("/image.png"))},
      // The header line may come over several TLS records.
      {"/split", true, "text/gemini", "# Split body\n"},
      {"/split-crlf", true, "text/gemini", "# After CR\n"},
      // Two digits, a space, 1,024 bytes of meta, CR LF: the longest header.
      {"/meta-1024", true, "text/gemini;" + std::string(1012, 'x'), "# Long meta\n"},
      {"/meta-1025", false, "", curlText(CURLE_WRITE_ERROR)},
      {"/missing", false, "", "Gemini error:\n51 Not Found\ngone away"},
      // Without the TLS close the status cannot be trusted to be whole.
      {"/missing-abrupt", false, "", curlText(CURLE_RECV_ERROR)},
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

namespace velloran {
namespace {

class GeminiAnswersTest : public GeminiScriptedTest {};

// A text is shown in UTF-8 whatever charset it came in, or not at all.
TEST_F(GeminiAnswersTest, CharsetsAreConvertedOrRefused) {
  struct Case {
    const char* path;
    bool ok;
    std::string page;  // the body as UTF-8, or the error page
  };
  const Case cases[] = {
      {"/cs/windows-1252", true, "# Caf\xC3\xA9 \xE2\x82\xAC \xE2\x80\x9Cq\xE2\x80\x9D\n"},
      {"/cs/iso-8859-1", true, "na\xC3\xAFve\n"},
      {"/cs/utf-16le", true, "# \xC3\x89t\xC3\xA9 \xE2\x98\x83\n"},
      {"/cs/cp437", true, "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97 \xC3\xA9\n"},
      // UTF-8 and US-ASCII need nothing, whatever the case of the name.
      {"/cs/utf-8", true, "# \xC3\xA9\n"},
      {"/cs/us-ascii", true, "# plain\n"},
      {"/cs/klingon", false, "Charset not supported: x-klingon"},
      // Ends inside a character; a lead byte without its trail.
      {"/cs/odd-utf-16le", false, "Invalid text for charset utf-16le"},
      {"/cs/bad-shift_jis", false, "Invalid text for charset Shift_JIS"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fetchUrl(url(c.path)), c.ok) << c.path;
    EXPECT_EQ(body(), c.page) << c.path;
    if (!c.ok) {
      EXPECT_EQ(contentType(), "text/plain") << c.path;
    }
  }
  // The converted body is still the last thing in the data area.
  ASSERT_TRUE(fetchUrl(url("/cs/iso-8859-1")));
  EXPECT_EQ(std::string(response.data.buffer, response.data.length),
            "20 text/plain;charset=ISO-8859-1\r\nna\xC3\xAFve\n");
}

TEST_F(GeminiAnswersTest, StatusIsTwoDigitsAndASpaceOrTheLineEnd) {
  struct Case {
    const char* path;
    std::string page;
  };
  const Case cases[] = {
      {"/status/three-digits", curlText(CURLE_WRITE_ERROR)},
      {"/status/no-space", curlText(CURLE_WRITE_ERROR)},
      {"/status/one-digit", curlText(CURLE_WRITE_ERROR)},
      {"/status/bare", "Gemini error:\n51 Not Found"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(fetchUrl(url(c.path))) << c.path;
    EXPECT_EQ(body(), c.page) << c.path;
  }
}

TEST_F(GeminiAnswersTest, EveryTypeWithALayoutIsShown) {
  struct Case {
    const char* path;
    std::string contentType;
    std::string page;
  };
  const Case cases[] = {
      // An empty meta stands for gemtext in UTF-8.
      {"/types/none", "text/gemini; charset=utf-8", "# No type\n"},
      {"/types/plain", "text/plain", "plain body"},
      {"/types/markdown", "text/markdown", "# Notes\n"},
      {"/types/html", "text/html; charset=utf-8", "<p>hi</p>"},
      {"/types/gopher", "text/gopher", "iInfo\t\t\t\r\n"},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(fetchUrl(url(c.path))) << c.path;
    EXPECT_EQ(contentType(), c.contentType) << c.path;
    EXPECT_EQ(body(), c.page) << c.path;
  }
}

TEST_F(GeminiAnswersTest, FailurePagesCarryTheServersMessage) {
  struct Case {
    const char* path;
    std::string page;
  };
  const Case cases[] = {
      {"/fail/42", "Gemini error:\n42 CGI Error\nthe script crashed"},
      {"/fail/44", "Gemini error:\n44 Slow Down\nwait 30 seconds"},
      {"/fail/40", "Gemini error:\n40 (Temporary Failure)"},
      {"/fail/61", "Gemini error:\n61 Certificate Not Authorized\nnot on the guest list"},
      {"/fail/62", "Gemini error:\n62 Certificate Not Valid\ncertificate expired"},
      // The longest meta a header can carry.
      {"/fail/59", "Gemini error:\n59 Bad Request\n" + std::string(1024, 'm')},
      // Input requests and redirects say it otherwise.
      {"/input", "Gemini error:\n10 (Input Expected)"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(fetchUrl(url(c.path))) << c.path;
    EXPECT_EQ(body(), c.page) << c.path;
  }
  // The page keeps the status and the meta it stands for.
  EXPECT_EQ(response.status, 10);
  EXPECT_EQ(std::string(response.meta), "Your name?");
}

}  // namespace
}  // namespace velloran
