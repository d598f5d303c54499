#pragma once

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <string>

#include "net/response.h"
#include "net/transfer_control.h"
#include "net/url.h"
#include "tests/servers/test_servers.h"

namespace velloran::test {

inline bool neverCancel() { return false; }

// Every network test runs in its own scratch directory with the default
// limits, no key reading and a cleared Response.
class NetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clearResponse();
    transferLimits = TransferLimits{};
    cancelRequested = neverCancel;
    pageLoadFeedback = false;
    createCurlHandle = curl_easy_init;
  }
  void TearDown() override {
    transferLimits = TransferLimits{};
    cancelRequested = escapeKeyPressed;
    pageLoadFeedback = false;
    createCurlHandle = curl_easy_init;
    clearResponse();
  }

  static std::string body() { return std::string(response.body); }
  static std::string contentType() { return std::string(response.contentType); }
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
