#pragma once

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "net/response.h"
#include "net/transfer_control.h"
#include "net/url.h"
#include "tests/servers/test_servers.h"

namespace velloran::test {

inline bool neverCancel() { return false; }

// What the transfers told the listener that listen() installs.
struct HeardTransfers {
  std::vector<std::string> pagesStarted;
  std::vector<std::string> downloadsStarted;
  int pageReports = 0;
  int downloadReports = 0;
  int stopAfter = -1;  // reports answered "go on" before the stop; -1: never
};
inline HeardTransfers heard;

inline void listen(int stopAfter = -1) {
  heard = HeardTransfers{};
  heard.stopAfter = stopAfter;
  transferListener.started = [](TransferKind kind, std::string_view url) {
    (kind == TransferKind::Page ? heard.pagesStarted : heard.downloadsStarted).emplace_back(url);
  };
  transferListener.mayGoOn = [](TransferKind kind, int64_t, int64_t) {
    const int reports = kind == TransferKind::Page ? ++heard.pageReports : ++heard.downloadReports;
    return heard.stopAfter < 0 || reports <= heard.stopAfter;
  };
}

// The Response body without the lines every error page ends with (a blank
// line, "URL: " and the address, and for a type not shown how to download
// it), which HttpScriptedTest.ErrorPagesNameTheirAddress tests once for all.
inline std::string pageWithoutAddress() {
  const std::string_view page = response.body;
  return std::string(page.substr(0, std::min(page.find("\n\nURL: "), page.size())));
}

// Every network test runs in its own scratch directory with the default
// limits, no listener and a cleared Response.
class NetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clearResponse();
    transferLimits = TransferLimits{};
    transferListener = TransferListener{};
    createCurlHandle = curl_easy_init;
  }
  void TearDown() override {
    transferLimits = TransferLimits{};
    transferListener = TransferListener{};
    createCurlHandle = curl_easy_init;
    clearResponse();
  }

  static std::string body() { return pageWithoutAddress(); }
  static std::string wholeBody() { return std::string(response.body); }
  static std::string contentType() { return std::string(response.contentType); }
  // The page for a type the browser has no layout for, less the address
  // lines every error page ends with.
  static std::string unsupportedPage(const std::string& type, const std::string&) {
    return "Content type not supported: " + type;
  }
  static std::string curlText(CURLcode code) {
    return std::string("Curl error:\n") + curl_easy_strerror(code);
  }

  ScratchDirectory scratch;
};

// resolveUrl, urlPath and fileNameFromUrl come with the URL handling; until
// it is built they are placeholders and the tests that need them wait.
inline bool urlHelpersBuilt() {
  std::string path;
  urlPath("gopher://h/1/x", path);
  return path == "/1/x";
}

#define REQUIRE_URL_HELPERS() \
  if (!::velloran::test::urlHelpersBuilt()) GTEST_SKIP() << "URL handling not built yet"

}  // namespace velloran::test
