// Downloads end to end against the scripted servers: the file lands under
// Downloads with its name, and no temporary file is left after a success, a
// failure, a cancel or a size limit.
#include "net/download.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include "tests/net/net_fixture.h"

namespace velloran {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::writeFile;

// Returns 2048 bytes cycling through 0 to 255 eight times, so every byte value, zero included,
// must survive the transfer unchanged.
std::string binaryFile() {
  std::string bytes;
  for (int i = 0; i < 256 * 8; ++i) bytes += static_cast<char>(i % 256);
  return bytes;
}

// The error_code overload turns a missing directory into an empty list instead of an exception, so
// an empty result also covers a Downloads directory that was never made. Sorting keeps comparisons
// stable.
std::vector<std::string> entries(const fs::path& directory) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(directory, error))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class DownloadTest : public test::NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    // Downloads tell a listener how they go and never draw themselves.
    testing::internal::CaptureStdout();
    // Starts the plain HTTP scripted server, then a certificate named "a" for the Gemini server
    // that uses it. The helpers are called in that order.
    ASSERT_TRUE(test::startScripted(http, "http"));
    ASSERT_TRUE(test::makeCertificate(scratch.path(), "a"));
    ASSERT_TRUE(test::startScriptedGemini(gemini, scratch.path(), "a"));
  }
  void TearDown() override {
    // Any output on stdout during a test fails it.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    NetTest::TearDown();
  }
  std::string httpUrl(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(http.port) + path;
  }
  std::string geminiUrl(const std::string& path) const {
    return "gemini://127.0.0.1:" + std::to_string(gemini.port) + path;
  }

  test::ServerProcess http;
  test::ServerProcess gemini;
};

TEST_F(DownloadTest, SavedUnderItsNameWithoutTemporaryFile) {
  REQUIRE_URL_HELPERS();
  struct Case {
    std::string url;
    std::string name;
    std::string content;
    std::string contentType;
  };
  // "%20" in the URL becomes a blank in the saved name, and the unsized body is 4000 bytes with no
  // announced length. The Gemini case leaves content empty, which stands for 2048 + 1024 = 3072
  // bytes below.
  const Case cases[] = {
      {httpUrl("/files/a%20b.bin"), "a b.bin", binaryFile(), "application/octet-stream"},
      {httpUrl("/files/unsized.bin"), "unsized.bin", std::string(4'000, 'u'),
       "application/octet-stream"},
      {geminiUrl("/file.bin"), "file.bin", "", "application/octet-stream"},
  };
  for (const auto& c : cases) {
    // Each case starts without Downloads, so a list holding only the expected name also proves no
    // temporary file was left.
    fs::remove_all("Downloads");
    DownloadResult result;
    ASSERT_TRUE(downloadFile(c.url, "Downloads", result)) << c.url;
    EXPECT_EQ(result.path, "Downloads/" + c.name) << c.url;
    EXPECT_EQ(result.message, "") << c.url;
    EXPECT_EQ(entries("Downloads"), std::vector<std::string>{c.name}) << c.url;
    EXPECT_EQ(result.contentType, c.contentType) << c.url;
    const std::string content =
        c.content.empty() ? binaryFile() + binaryFile().substr(0, 1024) : c.content;
    EXPECT_EQ(readFile(result.path), content) << c.url;
  }
}

TEST_F(DownloadTest, FailuresLeaveNoFile) {
  REQUIRE_URL_HELPERS();
  // A one-second idle limit lets the silent server case time out quickly instead of hanging the
  // test.
  transferLimits.idleSeconds = 1;
  struct Case {
    std::string url;
    const char* why;
    std::string reason;  // the message after "Could not download file: "
  };
  const std::string tooLarge = curl_easy_strerror(CURLE_FILESIZE_EXCEEDED);
  const Case cases[] = {
      {httpUrl("/files/redirect.bin"), "redirects are not followed", "HTTP 301 Moved Permanently"},
      {httpUrl("/files/missing.bin"), "404", "HTTP 404 Not Found"},
      {httpUrl("/files/endless.bin"), "size limit on an unannounced body", tooLarge},
      {httpUrl("/files/announced.bin"), "announced size above the limit", tooLarge},
      {geminiUrl("/missing.bin"), "status 51", "Gemini 51 Not Found"},
      {geminiUrl("/file-abrupt.bin"), "no TLS close", curl_easy_strerror(CURLE_RECV_ERROR)},
      {geminiUrl("/endless.bin"), "size limit", tooLarge},
      {geminiUrl("/stall"), "silent server", curl_easy_strerror(CURLE_OPERATION_TIMEDOUT)},
      {"http://127.0.0.1:" + std::to_string(test::unusedPort()) + "/x.bin", "refused",
       curl_easy_strerror(CURLE_COULDNT_CONNECT)},
  };
  // With 4000 bytes allowed, both the endless bodies and the announced oversized body must stop
  // with CURLE_FILESIZE_EXCEEDED.
  transferLimits.downloadBytes = 4'000;
  for (const auto& c : cases) {
    // Prefilling "old" shows that a failure clears path and contentType and replaces message.
    DownloadResult result{"old", "old", "old"};
    EXPECT_FALSE(downloadFile(c.url, "Downloads", result)) << c.why;
    EXPECT_EQ(result.path, "") << c.why;
    EXPECT_EQ(result.contentType, "") << c.why;
    EXPECT_EQ(result.message, "Could not download file: " + c.reason) << c.why;
    EXPECT_EQ(entries("Downloads"), std::vector<std::string>{}) << c.why;
  }
}

TEST_F(DownloadTest, EscCancelsAndLeavesNoFile) {
  REQUIRE_URL_HELPERS();
  // The test::listen(5) call sets up the expected counts of one download start for the URL, six
  // download reports and no page reports before the download ends as cancelled.
  for (const std::string& url : {httpUrl("/files/trickle.bin"), geminiUrl("/trickle.bin")}) {
    test::listen(5);
    DownloadResult result;
    EXPECT_FALSE(downloadFile(url, "Downloads", result)) << url;
    EXPECT_EQ(test::heard.downloadsStarted, std::vector<std::string>{url});
    EXPECT_EQ(test::heard.downloadReports, 6) << url;
    EXPECT_EQ(test::heard.pageReports, 0) << url;
    EXPECT_EQ(result.message, "Could not download file: cancelled") << url;
    EXPECT_EQ(entries("Downloads"), std::vector<std::string>{}) << url;
  }
}

// A name already taken gets a free one; nothing saved before is replaced.
TEST_F(DownloadTest, ATakenNameGetsAFreeOne) {
  REQUIRE_URL_HELPERS();
  // "a b.bin" and "a b (1).bin" are files and "(2)" is a directory, so numbering resumes at 3 and
  // the repeat takes 4. file.bin is free at first, so its repeat gets "(1)".
  writeFile("Downloads/a b.bin", "older file");
  writeFile("Downloads/a b (1).bin", "older file 1");
  fs::create_directories("Downloads/a b (2).bin");  // not a file, but taken all the same
  const struct {
    std::string url;
    const char* path;
  } cases[] = {
      {httpUrl("/files/a%20b.bin"), "Downloads/a b (3).bin"},
      {httpUrl("/files/a%20b.bin"), "Downloads/a b (4).bin"},
      {geminiUrl("/file.bin"), "Downloads/file.bin"},
      {geminiUrl("/file.bin"), "Downloads/file (1).bin"},
  };
  for (const auto& c : cases) {
    DownloadResult result;
    ASSERT_TRUE(downloadFile(c.url, "Downloads", result)) << c.path;
    EXPECT_EQ(result.path, c.path);
    EXPECT_EQ(result.message, "");
  }
  // The earlier files keep their contents, so a download never overwrites an existing name.
  EXPECT_EQ(readFile("Downloads/a b.bin"), "older file");
  EXPECT_EQ(readFile("Downloads/a b (1).bin"), "older file 1");
  EXPECT_EQ(readFile("Downloads/a b (3).bin"), binaryFile());
}

// Both failures are reported through message. The second must not make "missing" as a side effect,
// which the last check confirms.
TEST_F(DownloadTest, FileSystemErrorsAreCaught) {
  REQUIRE_URL_HELPERS();
  const std::string url = httpUrl("/files/a%20b.bin");
  DownloadResult result;
  // A file where the directory should be: nothing can be written.
  writeFile("Downloads", "a file");
  EXPECT_FALSE(downloadFile(url, "Downloads", result));
  EXPECT_EQ(result.message, "Could not download file: cannot write into Downloads");
  // The directory cannot be made (its parent is missing).
  EXPECT_FALSE(downloadFile(url, "missing/Downloads", result));
  EXPECT_EQ(result.message,
            "Could not download file: cannot create the directory missing/Downloads");
  EXPECT_FALSE(fs::exists("missing"));
}

TEST_F(DownloadTest, UrlWithoutFileNameTouchesNothing) {
  REQUIRE_URL_HELPERS();
  // A path ending in "/", an empty path, ".." and "." give no file name. The result keeps "kept"
  // in every field and Downloads is never created.
  for (const std::string& url :
       {httpUrl("/files/"), httpUrl(""), httpUrl("/files/.."), geminiUrl("/.")}) {
    DownloadResult result{"kept", "kept", "kept"};
    EXPECT_FALSE(downloadFile(url, "Downloads", result)) << url;
    EXPECT_EQ(result.path, "kept") << url;
    EXPECT_EQ(result.message, "kept") << url;
    EXPECT_FALSE(fs::exists("Downloads")) << url;
  }
}

// downloadToFile writes straight to the given path and reports the status, libcurl code and error
// kind. With 3000 bytes allowed, the 2048-byte file succeeds. The 3072-byte Gemini file gets
// status 20 and then fails with CURLE_FILESIZE_EXCEEDED.
TEST_F(DownloadTest, TransferIntoAFileReportsWhatItLearnt) {
  struct Case {
    std::string url;
    bool ok;
    int32_t status;
    int32_t transferCode;
    FetchError kind;
    size_t size;
  };
  transferLimits.downloadBytes = 3'000;
  const Case cases[] = {
      {httpUrl("/files/a%20b.bin"), true, 200, 0, FetchError::None, 2'048},
      {httpUrl("/files/missing.bin"), false, 404, 0, FetchError::HttpStatus, 0},
      {httpUrl("/files/endless.bin"), false, 0, CURLE_FILESIZE_EXCEEDED, FetchError::TransferFailed,
       0},
      {httpUrl("/files/announced.bin"), false, 0, CURLE_FILESIZE_EXCEEDED,
       FetchError::TransferFailed, 0},
      {geminiUrl("/file.bin"), false, 20, CURLE_FILESIZE_EXCEEDED, FetchError::TransferFailed, 0},
      {geminiUrl("/missing.bin"), false, 51, 0, FetchError::GeminiStatus, 0},
      {geminiUrl("/file-abrupt.bin"), false, 20, CURLE_RECV_ERROR, FetchError::TransferFailed, 0},
  };
  for (const auto& c : cases) {
    DownloadStatus status;
    EXPECT_EQ(downloadToFile(c.url, "target", status), c.ok) << c.url;
    EXPECT_EQ(status.status, c.status) << c.url;
    EXPECT_EQ(status.transferCode, c.transferCode) << c.url;
    // errorKind is held as int32_t, so the expected enum is cast before comparing.
    EXPECT_EQ(status.errorKind, static_cast<int32_t>(c.kind)) << c.url;
    if (c.ok) {
      EXPECT_EQ(fs::file_size("target"), c.size) << c.url;
    } else {
      // Never more than the limit on disk.
      EXPECT_LE(fs::file_size("target"), 3'000u) << c.url;
    }
  }
}

// Handle factory that always returns null. With it downloadToFile reports CURLE_FAILED_INIT and
// creates no target file.
CURL* noHandle() { return nullptr; }

TEST_F(DownloadTest, NoLibcurlHandleWritesNothing) {
  createCurlHandle = noHandle;
  DownloadStatus status;
  EXPECT_FALSE(downloadToFile(httpUrl("/files/a%20b.bin"), "target", status));
  EXPECT_EQ(status.transferCode, CURLE_FAILED_INIT);
  EXPECT_FALSE(fs::exists("target"));
}

TEST_F(DownloadTest, ChangedKeyStopsAGeminiDownload) {
  REQUIRE_URL_HELPERS();
  // With this known_hosts.txt entry for the Gemini host, the download must stop before any request
  // is sent. The server's requests.log stays empty and Downloads gets no file.
  writeFile("known_hosts.txt",
            "127.0.0.1:" + std::to_string(gemini.port) + " SHA256:" + std::string(64, '0') + "\n");
  DownloadResult result;
  EXPECT_FALSE(downloadFile(geminiUrl("/file.bin"), "Downloads", result));
  EXPECT_EQ(entries("Downloads"), std::vector<std::string>{});
  EXPECT_EQ(readFile(scratch.path() / "requests.log"), "");
}

}  // namespace
}  // namespace velloran
