// No transfer may hold the browser: a server that never completes the
// connection, never finishes the handshake or never answers ends the fetch
// or download once its limit has passed. The limits are shortened here.
#include <curl/curl.h>
#include <gtest/gtest.h>

#include "net/download.h"
#include "net/fetch.h"
#include "tests/net/net_fixture.h"

namespace velloran {
namespace {

class TimeoutTest : public test::NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    transferLimits.connectSeconds = 1;
    transferLimits.idleSeconds = 1;
  }
  static std::string on(const test::ServerProcess& server, const char* scheme, const char* path) {
    return std::string(scheme) + "://127.0.0.1:" + std::to_string(server.port) + path;
  }
};

TEST_F(TimeoutTest, ConnectionThatNeverCompletes) {
  // The server's accept queue is full, so connects wait for ever.
  test::ServerProcess server;
  ASSERT_TRUE(test::startScripted(server, "backlog"));
  std::vector<std::string> urls = {on(server, "http", "/"), on(server, "gemini", "/")};
  if (test::urlHelpersBuilt()) urls.push_back(on(server, "gopher", "/"));
  for (const auto& url : urls) {
    EXPECT_FALSE(fetchUrl(url)) << url;
    EXPECT_EQ(body(), curlText(CURLE_OPERATION_TIMEDOUT)) << url;
  }
  DownloadStatus status;
  EXPECT_FALSE(downloadToFile(on(server, "http", "/x.bin"), "target", status));
  EXPECT_EQ(status.transferCode, CURLE_OPERATION_TIMEDOUT);
  status = {};
  EXPECT_FALSE(downloadToFile(on(server, "gemini", "/x.bin"), "target", status));
  EXPECT_EQ(status.transferCode, CURLE_OPERATION_TIMEDOUT);
}

TEST_F(TimeoutTest, ServerThatNeverAnswers) {
  // Connects, then silence: no TLS handshake, no status line, no menu.
  test::ServerProcess server;
  ASSERT_TRUE(test::startScripted(server, "mute"));
  std::vector<std::string> urls = {on(server, "http", "/"), on(server, "gemini", "/"),
                                   on(server, "https", "/")};
  if (test::urlHelpersBuilt()) urls.push_back(on(server, "gopher", "/"));
  for (const auto& url : urls) {
    EXPECT_FALSE(fetchUrl(url)) << url;
    EXPECT_EQ(body(), curlText(CURLE_OPERATION_TIMEDOUT)) << url;
  }
}

}  // namespace
}  // namespace velloran
