// The Gemini client's pure parts: the authority of a URL and the header
// callback. The transfers themselves are tested against servers.
#include "net/gemini_client.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include "net/fetch.h"
#include "tests/net/net_fixture.h"

namespace velloran {
namespace {

// Missing or empty ports become 1965, leading zeros are dropped so 01966 gives "1966", and a query
// or fragment ends the host; no host, port 0, ports above 65535, non-digits, a digit run too long
// for any port, or another scheme are refused.
TEST(GeminiAuthorityTest, HostAndPort) {
  struct Case {
    const char* url;
    bool ok;
    const char* host;
    const char* port;
  };
  const Case cases[] = {
      {"gemini://host/", true, "host", "1965"},
      {"gemini://host", true, "host", "1965"},
      {"gemini://host:1966/a/b", true, "host", "1966"},
      {"gemini://host:01966/", true, "host", "1966"},
      {"gemini://host:/", true, "host", "1965"},
      {"gemini://host?query", true, "host", "1965"},
      {"gemini://host:7000?query", true, "host", "7000"},
      {"gemini://host#part", true, "host", "1965"},
      {"gemini://127.0.0.1:65535/", true, "127.0.0.1", "65535"},
      {"gemini://", false, "", ""},
      {"gemini:///path", false, "", ""},
      {"gemini://:1965/", false, "", ""},
      {"gemini://host:0/", false, "", ""},
      {"gemini://host:65536/", false, "", ""},
      {"gemini://host:12x/", false, "", ""},
      {"gemini://host:99999999999/", false, "", ""},
      {"https://host/", false, "", ""},
      {"gemini:/", false, "", ""},
  };
  // ASSERT ends the test at the first wrong verdict; for refused URLs host and port are not
  // checked, as no value is expected of them.
  for (const auto& c : cases) {
    GeminiAuthority authority;
    ASSERT_EQ(geminiAuthority(c.url, authority), c.ok) << c.url;
    if (!c.ok) continue;
    EXPECT_EQ(authority.host, c.host) << c.url;
    EXPECT_EQ(authority.port, c.port) << c.url;
  }
}

class GeminiHeaderTest : public test::NetTest {};

// The callback is called the way libcurl calls a header callback: the buffer, size 1, the byte
// count, and the response as userdata. Returning the full count accepts the line, 0 refuses it and
// so fails the transfer.
TEST_F(GeminiHeaderTest, HeaderLineFillsTheResponse) {
  struct Case {
    const char* name;
    const char* url;
    std::string line;
    bool accepted;
    int32_t status;
    const char* contentType;
    const char* location;
    FetchError kind;
  };
  // For status 20 the whole meta becomes the content type, for 3x it becomes the location, and for
  // 51 neither field takes it. A refused type still stores status and type, and octet-stream is
  // taken here only because the URL ends in .gmi.
  const Case cases[] = {
      {"gemtext", "gemini://h/", "20 text/gemini\r\n", true, 20, "text/gemini", "",
       FetchError::None},
      // The whole meta is the content type: the charset is among the parameters.
      {"parameters kept", "gemini://h/", "20 text/gemini; lang=en\r\n", true, 20,
       "text/gemini; lang=en", "", FetchError::None},
      {"space before parameters kept", "gemini://h/", "20 text/gemini ;lang=en\r\n", true, 20,
       "text/gemini ;lang=en", "", FetchError::None},
      {"plain text", "gemini://h/", "20 text/plain; charset=iso-8859-1\r\n", true, 20,
       "text/plain; charset=iso-8859-1", "", FetchError::None},
      {"refused type", "gemini://h/", "20 image/png\r\n", false, 20, "image/png", "",
       FetchError::UnsupportedContentType},
      {"octet stream by extension", "gemini://h/a.gmi", "20 application/octet-stream\r\n", true, 20,
       "application/octet-stream", "", FetchError::None},
      // An empty meta is taken; the fetch fills in gemtext in UTF-8.
      {"empty meta", "gemini://h/", "20 \r\n", true, 20, "", "", FetchError::None},
      {"no meta", "gemini://h/", "20\r\n", true, 20, "", "", FetchError::None},
      {"redirect", "gemini://h/", "31 new.gmi\r\n", true, 31, "", "new.gmi", FetchError::None},
      {"redirect without target", "gemini://h/", "30\r\n", true, 30, "", "", FetchError::None},
      {"not found", "gemini://h/", "51 gone\r\n", true, 51, "", "", FetchError::None},
      // Exactly two digits, then a space or the line end.
      {"one digit", "gemini://h/", "5\r\n", false, 0, "", "", FetchError::TransferFailed},
      {"one digit and a space", "gemini://h/", "5 x\r\n", false, 0, "", "",
       FetchError::TransferFailed},
      {"three digits", "gemini://h/", "222 text/gemini\r\n", false, 0, "", "",
       FetchError::TransferFailed},
      {"no space", "gemini://h/", "20text/gemini\r\n", false, 0, "", "",
       FetchError::TransferFailed},
      {"tab for the space", "gemini://h/", "20\ttext/gemini\r\n", false, 0, "", "",
       FetchError::TransferFailed},
      {"sign", "gemini://h/", "-5 x\r\n", false, 0, "", "", FetchError::TransferFailed},
      {"no digit", "gemini://h/", "xx\r\n", false, 0, "", "", FetchError::TransferFailed},
      {"bare line end", "gemini://h/", "\r\n", false, 0, "", "", FetchError::TransferFailed},
  };
  // The URL is set per row because whether octet-stream is taken depends on the URL's extension.
  for (const auto& c : cases) {
    clearResponse();
    response.url = response.strings.store(c.url);
    // A mutable copy, since the callback takes a non-const buffer.
    std::string line = c.line;
    const size_t taken = geminiHeaderCallback(line.data(), 1, line.size(), &response);
    EXPECT_EQ(taken, c.accepted ? line.size() : 0u) << c.name;
    EXPECT_EQ(response.status, c.status) << c.name;
    EXPECT_EQ(contentType(), c.contentType) << c.name;
    EXPECT_EQ(std::string(response.location), c.location) << c.name;
    EXPECT_EQ(response.errorKind, static_cast<int32_t>(c.kind)) << c.name;
    // Malformed status lines record 23, which is CURLE_WRITE_ERROR, the code libcurl reports when
    // a callback takes fewer bytes than it was given.
    if (c.kind == FetchError::TransferFailed) {
      EXPECT_EQ(response.transferCode, 23) << c.name;
    }
    // The header line opens the data area as it came.
    EXPECT_EQ(std::string(response.data.buffer, line.size()), line) << c.name;
  }
}

// These URLs fail with the CURLE_URL_MALFORMAT text as a plain text page, and the response keeps
// the URL as asked.
TEST_F(GeminiHeaderTest, UrlWithoutHostFailsBeforeTheNetwork) {
  for (const char* url : {"gemini://", "gemini:///path", "gemini://host:0/"}) {
    EXPECT_FALSE(fetchUrl(url)) << url;
    EXPECT_EQ(body(), curlText(CURLE_URL_MALFORMAT)) << url;
    EXPECT_EQ(contentType(), "text/plain") << url;
    EXPECT_EQ(std::string(response.url), url) << url;
  }
}

// The codes and texts libcurl gives HTTP for the same failures.
TEST_F(GeminiHeaderTest, ConnectionFailuresAreNamedAsForHttp) {
  // A port nothing listens on, for the refused connection, and a scripted "backlog" server for the
  // row that expects the connect never to finish.
  const int port = test::unusedPort();
  test::ServerProcess backlog;
  ASSERT_TRUE(test::startScripted(backlog, "backlog"));
  // One second keeps the timeout row short; it is expected to end in CURLE_OPERATION_TIMEDOUT.
  transferLimits.connectSeconds = 1;
  struct Case {
    const char* why;
    std::string url;
    CURLcode code;
  };
  const Case cases[] = {
      {"nothing listening", "gemini://127.0.0.1:" + std::to_string(port) + "/",
       CURLE_COULDNT_CONNECT},
      // A name that can never resolve, answered without the network.
      {"name that does not resolve", "gemini://no-such-host.invalid/", CURLE_COULDNT_RESOLVE_HOST},
      {"connect never finishes", "gemini://127.0.0.1:" + std::to_string(backlog.port) + "/",
       CURLE_OPERATION_TIMEDOUT},
  };
  // Each page must be exactly libcurl's own text for the code, as HTTP would show it.
  for (const auto& c : cases) {
    EXPECT_FALSE(fetchUrl(c.url)) << c.why;
    EXPECT_EQ(body(), curlText(c.code)) << c.why;
  }
}

}  // namespace
}  // namespace velloran
