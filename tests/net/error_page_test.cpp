/*
 * Tests that describeFetchError turns the fields of the global response into the text of an error
 * page, and that httpStatusText and geminiStatusText try exact codes before falling back to a
 * class name. The fixture's load clears the response, stores a fixed page URL, then copies one
 * case's fields in, so every table row starts from an empty response. The cases cover each
 * FetchError kind, redirect targets resolved against the page URL, certificate changes named by
 * host and port, and the Gopher item path.
 */
#include "net/error_page.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include "net/response.h"
#include "tests/net/net_fixture.h"

namespace velloran {
namespace {

// One row of the table: the error kind, the response fields its text may read, and the exact text
// expected; name only labels a failing row.
struct ErrorCase {
  const char* name;
  FetchError kind;
  int32_t status;
  // Signed so a negative length can be given: the -1 row expects 18446744073709551615, which is -1
  // read as an unsigned 64-bit number.
  int64_t contentLength;
  // A libcurl CURLcode number; the row with 35 expects the text curl_easy_strerror gives for
  // CURLE_SSL_CONNECT_ERROR.
  int32_t transferCode;
  const char* contentType;
  // The redirect target as sent; a relative one is expected resolved against the URL that load
  // stores.
  const char* location;
  std::string expected;
};

class ErrorPageTest : public ::testing::Test {
 protected:
  // Clearing on both ends keeps fields from one test from reaching the next.
  void SetUp() override { clearResponse(); }
  void TearDown() override { clearResponse(); }
  // Clears first because one response is reused by every row of a table; the URL goes into strings
  // while type and location go into data.
  void load(const ErrorCase& c) {
    clearResponse();
    response.url = response.strings.store("https://host/dir/page");
    // errorKind holds a plain integer, which lets the "unknown kind" row store 42, outside the
    // enum, and expect an empty text.
    response.errorKind = static_cast<int32_t>(c.kind);
    response.status = c.status;
    response.contentLength = c.contentLength;
    response.transferCode = c.transferCode;
    response.contentType = response.data.store(c.contentType);
    response.location = response.data.store(c.location);
  }
};

// Kind None gives an empty text even with status 404, so a status alone makes no error page.
TEST_F(ErrorPageTest, EachKindHasItsText) {
  // HTTP codes without an exact name fall back to their class (418 gives "(Client Error)"), codes
  // outside the classes such as 0 and 600 get "(HTTP Response Code)", only 301 and 308 add a
  // Location line, and Gemini codes like 7, 70 and -5 are invalid.
  const ErrorCase cases[] = {
      {"none", FetchError::None, 404, 0, 0, "", "", ""},
      {"unknown kind", static_cast<FetchError>(42), 0, 0, 0, "", "", ""},
      {"out of memory", FetchError::OutOfMemory, 0, 0, 0, "", "",
       "Page too large: more than 1,000,000 bytes (the limit is 1,000,000)"},
      {"type", FetchError::UnsupportedContentType, 200, 0, 0, "application/json", "",
       "Content type not supported: application/json"},
      {"empty type", FetchError::UnsupportedContentType, 200, 0, 0, "", "",
       "Content type not supported: "},
      {"charset", FetchError::UnsupportedCharset, 200, 0, 0, "text/plain; Charset=\"x-klingon\"",
       "", "Charset not supported: x-klingon"},
      {"invalid text", FetchError::InvalidCharsetText, 200, 0, 0, "text/gemini;charset=UTF-16LE",
       "", "Invalid text for charset UTF-16LE"},
      {"length", FetchError::UnsupportedContentLength, 200, 1000001, 0, "", "",
       "Page too large: 1000001 bytes (the limit is 1,000,000)"},
      {"negative length", FetchError::UnsupportedContentLength, 200, -1, 0, "", "",
       "Page too large: 18446744073709551615 bytes (the limit is 1,000,000)"},
      {"transfer 35", FetchError::TransferFailed, 0, 0, 35, "", "",
       std::string("Curl error:\n") + curl_easy_strerror(CURLE_SSL_CONNECT_ERROR)},
      {"http 404", FetchError::HttpStatus, 404, 0, 0, "", "", "HTTP error:\n404 Not Found"},
      {"http 418", FetchError::HttpStatus, 418, 0, 0, "", "", "HTTP error:\n418 (Client Error)"},
      {"http 0", FetchError::HttpStatus, 0, 0, 0, "", "", "HTTP error:\n0 (HTTP Response Code)"},
      {"http 600", FetchError::HttpStatus, 600, 0, 0, "", "",
       "HTTP error:\n600 (HTTP Response Code)"},
      {"http 503", FetchError::HttpStatus, 503, 0, 0, "", "", "HTTP error:\n503 (Server Error)"},
      // A relative target is resolved, so that the page makes it a link.
      {"http 301", FetchError::HttpStatus, 301, 0, 0, "", "/new",
       "HTTP error:\n301 Moved Permanently\nLocation: https://host/new"},
      {"http 301 beside the page", FetchError::HttpStatus, 301, 0, 0, "", "bash/",
       "HTTP error:\n301 Moved Permanently\nLocation: https://host/dir/bash/"},
      {"http 301 to another host", FetchError::HttpStatus, 301, 0, 0, "", "//other/x",
       "HTTP error:\n301 Moved Permanently\nLocation: https://other/x"},
      // libcurl refuses the scheme: shown as sent.
      {"http 301 to an unknown scheme", FetchError::HttpStatus, 301, 0, 0, "", "mailto:a@b",
       "HTTP error:\n301 Moved Permanently\nLocation: mailto:a@b"},
      {"http 308", FetchError::HttpStatus, 308, 0, 0, "", "https://x/",
       "HTTP error:\n308 Permanent Redirect\nLocation: https://x/"},
      {"http 302 hides location", FetchError::HttpStatus, 302, 0, 0, "", "/new",
       "HTTP error:\n302 Found"},
      {"http 307 hides location", FetchError::HttpStatus, 307, 0, 0, "", "/new",
       "HTTP error:\n307 (Redirection)"},
      {"gemini 10", FetchError::GeminiStatus, 10, 0, 0, "", "",
       "Gemini error:\n10 (Input Expected)"},
      {"gemini 20", FetchError::GeminiStatus, 20, 0, 0, "", "", "Gemini error:\n20 (Success)"},
      {"gemini 51", FetchError::GeminiStatus, 51, 0, 0, "", "", "Gemini error:\n51 Not Found"},
      {"gemini 69", FetchError::GeminiStatus, 69, 0, 0, "", "",
       "Gemini error:\n69 (Client Certificates)"},
      {"gemini 7", FetchError::GeminiStatus, 7, 0, 0, "", "",
       "Gemini error:\n7 Invalid Gemini Status Code"},
      {"gemini 70", FetchError::GeminiStatus, 70, 0, 0, "", "",
       "Gemini error:\n70 Invalid Gemini Status Code"},
      {"gemini -5", FetchError::GeminiStatus, -5, 0, 0, "", "",
       "Gemini error:\n-5 Invalid Gemini Status Code"},
  };
  // The loop goes on after a mismatch, so the streamed name tells which row failed.
  for (const auto& c : cases) {
    load(c);
    EXPECT_EQ(describeFetchError(), c.expected) << c.name;
  }
}

// Each status is checked in both tables: 59 is "Bad Request" for Gemini but generic for HTTP,
// while 400 is "Bad Request" for HTTP and invalid for Gemini; 406 has its own HTTP name but 599
// falls back to "(Server Error)".
TEST_F(ErrorPageTest, StatusTablesTryExactCodesFirst) {
  struct Row {
    int32_t status;
    std::string_view http;
    std::string_view gemini;
  };
  const Row rows[] = {
      {11, "(HTTP Response Code)", "Sensitive Input"},
      {30, "(HTTP Response Code)", "Temporary Redirection"},
      {44, "(HTTP Response Code)", "Slow Down"},
      {59, "(HTTP Response Code)", "Bad Request"},
      {62, "(HTTP Response Code)", "Certificate Not Valid"},
      {100, "(Informational)", "Invalid Gemini Status Code"},
      {299, "(Successful)", "Invalid Gemini Status Code"},
      {400, "Bad Request", "Invalid Gemini Status Code"},
      {406, "Not Acceptable", "Invalid Gemini Status Code"},
      {599, "(Server Error)", "Invalid Gemini Status Code"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(httpStatusText(row.status), row.http) << row.status;
    EXPECT_EQ(geminiStatusText(row.status), row.gemini) << row.status;
  }
}

// Only the URL and the kind are set, so the host and port come from the URL, with 1965 filled in
// when it gives no port.
TEST_F(ErrorPageTest, CertificateChangeNamesHostAndPort) {
  const std::pair<const char*, const char*> cases[] = {
      {"gemini://example.org/page", "example.org:1965"},
      {"gemini://example.org:1966/page", "example.org:1966"},
  };
  for (const auto& [url, hostPort] : cases) {
    clearResponse();
    response.url = response.strings.store(url);
    response.errorKind = static_cast<int32_t>(FetchError::CertificateChanged);
    EXPECT_EQ(describeFetchError(),
              std::string("Gemini error:\nCertificate of ") + hostPort +
                  " changed since it was first trusted.\nRemove its line from known_hosts.txt "
                  "to trust the new one.");
  }
}

TEST_F(ErrorPageTest, GeminiRedirectIsResolvedAgainstTheUrl) {
  REQUIRE_URL_HELPERS();
  // The refused target leaves an empty Location line here, whereas the HTTP table shows an unknown
  // scheme as sent.
  const std::tuple<const char*, const char*, std::string> cases[] = {
      {"gemini://host/dir/old.gmi", "new.gmi",
       "Gemini error:\n31 Permanent Redirection\nLocation: gemini://host/dir/new.gmi"},
      {"gemini://host/dir/old.gmi", "gemini://other/x",
       "Gemini error:\n31 Permanent Redirection\nLocation: gemini://other/x"},
      // A target libcurl refuses leaves the line empty.
      {"gemini://host/a", "mailto:x@y", "Gemini error:\n31 Permanent Redirection\nLocation: "},
  };
  for (const auto& [url, target, expected] : cases) {
    clearResponse();
    response.url = response.strings.store(url);
    response.location = response.data.store(target);
    // 31 is a Gemini redirect, so the page reads "31 Permanent Redirection" and then the resolved
    // Location line.
    response.status = 31;
    response.errorKind = static_cast<int32_t>(FetchError::GeminiStatus);
    EXPECT_EQ(describeFetchError(), expected) << target;
  }
}

// The path is shown whole, item type segment "/9" included.
TEST_F(ErrorPageTest, GopherItemPageShowsThePath) {
  REQUIRE_URL_HELPERS();
  response.url = response.strings.store("gopher://host/9/file.zip");
  response.errorKind = static_cast<int32_t>(FetchError::UnsupportedGopherItem);
  EXPECT_EQ(describeFetchError(), "Gopher error:\nItem type not supported: /9/file.zip");
}

}  // namespace
}  // namespace velloran
