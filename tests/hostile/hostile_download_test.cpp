// Downloads whose URLs try to write outside "Downloads", and downloads
// that break off over a file of the same name: whatever the server or the
// link says, files land inside "Downloads", and a file there is replaced
// only by a complete download.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "net/download.h"
#include "platform/terminal.h"
#include "tests/hostile/hostile_servers.h"
#include "tests/net/net_fixture.h"
#include "ui/transfer_feedback.h"

namespace velloran {
namespace {

namespace fs = std::filesystem;

// Every file below `directory`, relative to it, but the certificates.
std::vector<std::string> filesBelow(const fs::path& directory) {
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(directory)) {
    const std::string name = fs::relative(entry.path(), directory).string();
    if (!entry.is_directory() && !name.starts_with("certs")) files.push_back(name);
  }
  std::sort(files.begin(), files.end());
  return files;
}

class HostileDownloadTest : public test::NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    REQUIRE_URL_HELPERS();
    transferLimits.connectSeconds = 2;
    transferLimits.idleSeconds = 2;
    fs::create_directory("certs");
    // The progress line goes to the terminal; keep it out of the test log.
    testing::internal::CaptureStdout();
    capturing = true;
  }
  void TearDown() override {
    setKeySource(nullptr, nullptr);
    if (capturing) testing::internal::GetCapturedStdout();
    NetTest::TearDown();
  }
  bool capturing = false;
};

TEST_F(HostileDownloadTest, TargetNamesStayInsideDownloads) {
  test::HostileServer http("http");
  test::HostileGeminiServer gemini(scratch.path() / "certs");
  struct Case {
    std::string url;
    std::string saved;  // the path of the saved file; empty: nothing is downloaded
  };
  const Case cases[] = {
      {http.url("http", "/.."), ""},
      {http.url("http", "/."), ""},
      {http.url("http", "/dir/.."), ""},
      {http.url("http", "/../x"), "Downloads/x"},
      {http.url("http", "/a/../../../y"), "Downloads/y"},
      {http.url("http", "/a%2Fb"), "Downloads/a%2Fb"},
      {http.url("http", "/..%2F..%2Fz"), "Downloads/..%2F..%2Fz"},
      {http.url("http", "/%2e%2e"), "Downloads/%2e%2e"},
      {http.url("http", "//etc/passwd"), "Downloads/passwd"},
      {http.url("http", "/%2Fetc%2Fshadow"), "Downloads/%2Fetc%2Fshadow"},
      {http.url("http", "/a\\..\\..\\w"), "Downloads/w"},
      {http.url("http", "/%20..%20"), "Downloads/ .. "},
      // Longer than a file name may be: the move to it fails, and the
      // temporary file goes.
      {http.url("http", "/" + std::string(300, 'n')), ""},
      {gemini.url("/../../g"), "Downloads/g"},
      {gemini.url("/..%2Fh"), "Downloads/..%2Fh"},
  };
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    DownloadResult result;
    EXPECT_EQ(downloadFile(c.url, "Downloads", result), !c.saved.empty()) << c.url;
    EXPECT_EQ(result.path, c.saved) << c.url;
    if (!c.saved.empty()) expected.push_back(c.saved);
  }
  expected.push_back("known_hosts.txt");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(filesBelow(scratch.path()), expected);
}

// Esc on the real keyboard path: the key reader hands out Esc once the
// transfer has asked for keys before.
int waitingCalls = 0;
bool escapeAfterTwoCalls() { return ++waitingCalls > 2; }
int escapeKey() { return kKeyEscape; }

TEST_F(HostileDownloadTest, OnlyACompleteDownloadIsKeptAndNoneReplacesAFile) {
  test::HostileServer http("http");
  test::HostileGeminiServer gemini(scratch.path() / "certs");
  struct Case {
    const char* why;
    std::string url;
    std::string name;
    bool cancel = false;
  };
  const Case failures[] = {
      {"body shorter than announced", http.url("http", "/partial.bin"), "partial.bin"},
      {"size limit", http.url("http", "/endless-body"), "endless-body"},
      {"no TLS close", gemini.url("/broken.bin"), "broken.bin"},
      {"silent server", http.url("http", "/silent"), "silent"},
      {"Esc", http.url("http", "/silent"), "silent", true},
      {"Esc, Gemini", gemini.url("/silent"), "silent", true},
  };
  transferLimits.downloadBytes = 100'000;
  fs::create_directory("Downloads");
  installTransferFeedback();  // Esc is read as the key loop reads it
  for (const Case& c : failures) {
    test::writeFile(fs::path("Downloads") / c.name, "old");
    waitingCalls = 0;
    cancelRequested = c.cancel ? escapeKeyPressed : test::neverCancel;
    if (c.cancel) setKeySource(escapeKey, escapeAfterTwoCalls);
    DownloadResult result;
    EXPECT_FALSE(downloadFile(c.url, "Downloads", result)) << c.why;
    EXPECT_EQ(test::readFile(fs::path("Downloads") / c.name), "old") << c.why;
    EXPECT_EQ(filesBelow("Downloads"), std::vector<std::string>{c.name}) << c.why;
    fs::remove(fs::path("Downloads") / c.name);
    setKeySource(nullptr, nullptr);
  }

  // A complete one is kept, under a free name beside the older file.
  cancelRequested = test::neverCancel;
  for (const std::string& url : {http.url("http", "/whole.bin"), gemini.url("/whole.bin")}) {
    test::writeFile("Downloads/whole.bin", "old");
    DownloadResult result;
    EXPECT_TRUE(downloadFile(url, "Downloads", result)) << url;
    EXPECT_EQ(result.path, "Downloads/whole (1).bin") << url;
    EXPECT_EQ(test::readFile("Downloads/whole.bin"), "old") << url;
    EXPECT_EQ(test::readFile("Downloads/whole (1).bin"), "/whole.bin") << url;
    EXPECT_EQ(filesBelow("Downloads"), (std::vector<std::string>{"whole (1).bin", "whole.bin"}))
        << url;
    fs::remove("Downloads/whole (1).bin");
  }
  removeTransferFeedback();
  cancelRequested = escapeKeyPressed;
}

// The temporary file is made where a name cannot be guessed and a link
// planted under one is never followed: the download stays in Downloads.
TEST_F(HostileDownloadTest, APlantedLinkCannotRedirectTheTemporaryFile) {
  test::HostileServer http("http");
  fs::create_directory("Downloads");
  // The names a pseudo-random draw would give next, each a link out.
  constexpr unsigned kSeed = 7;
  std::srand(kSeed);
  std::vector<std::string> planted;
  for (int i = 0; i < 16; ++i) {
    const std::string name = "tmp" + std::to_string(std::rand() % 1'000'000);
    fs::create_symlink(scratch.path() / ("outside" + std::to_string(i)), "Downloads/" + name);
    planted.push_back("Downloads/" + name);
  }
  std::srand(kSeed);
  DownloadResult result;
  EXPECT_TRUE(downloadFile(http.url("http", "/whole.bin"), "Downloads", result));
  EXPECT_EQ(test::readFile("Downloads/whole.bin"), "/whole.bin");
  std::vector<std::string> expected = planted;
  expected.push_back("Downloads/whole.bin");
  expected.push_back("known_hosts.txt");
  std::sort(expected.begin(), expected.end());
  std::vector<std::string> files = filesBelow(scratch.path());
  files.erase(std::remove(files.begin(), files.end(), "known_hosts.txt"), files.end());
  expected.erase(std::remove(expected.begin(), expected.end(), "known_hosts.txt"), expected.end());
  EXPECT_EQ(files, expected);
}

// Controls that reorder or hide text are not part of a saved name, nor of
// the name shown: "photo<RLO>gpj.exe" would show as "photoexe.jpg".
TEST_F(HostileDownloadTest, NamesLoseTheirBidirectionalControls) {
  test::HostileServer http("http");
  const struct {
    std::string path;
    std::string saved;
  } cases[] = {
      {"/photo\xE2\x80\xAEgpj.exe", "Downloads/photo_gpj.exe"},
      {"/a\xE2\x81\xA6"
       "b\xE2\x81\xA9"
       "c\xE2\x80\x8F"
       "d\xD8\x9C.txt",
       "Downloads/a_b_c_d_.txt"},
      {"/caf\xC3\xA9.txt", "Downloads/caf\xC3\xA9.txt"},
  };
  for (const auto& c : cases) {
    DownloadResult result;
    EXPECT_TRUE(downloadFile(http.url("http", c.path), "Downloads", result)) << c.path;
    EXPECT_EQ(result.path, c.saved) << c.path;
    EXPECT_TRUE(fs::exists(c.saved)) << c.path;
  }
}

TEST(SafeFileName, ReplacesControlsAndBidiMarks) {
  const struct {
    std::string name;
    std::string safe;
  } cases[] = {
      {"plain.txt", "plain.txt"},
      {"a\xE2\x80\xAE"
       "b",
       "a_b"},  // U+202E right-to-left override
      {"a\xE2\x80\xAA"
       "b",
       "a_b"},  // U+202A
      {"a\xE2\x81\xA9"
       "b",
       "a_b"},  // U+2069
      {"a\xE2\x80\x8E"
       "b",
       "a_b"},  // U+200E
      {"a\xD8\x9C"
       "b",
       "a_b"},  // U+061C
      {"a\x1b"
       "b\x7f"
       "c",
       "a_b_c"},  // C0 and DEL
      {"a\xC2\x9B"
       "b\x9B"
       "c",
       "a_b_c"},                                 // C1, as UTF-8 and as a stray byte
      {"\xE2\x80\xAF.txt", "\xE2\x80\xAF.txt"},  // U+202F is a space, kept
  };
  for (const auto& c : cases) EXPECT_EQ(safeFileName(c.name), c.safe) << c.name;
}

TEST(WindowsFileName, NamesStayFilesOfThatName) {
  const struct {
    std::string name;
    std::string safe;
  } cases[] = {
      {"report.pdf", "report.pdf"},
      {"a:b.txt", "a_b.txt"},  // an alternate data stream of "a"
      {"what?<now>|\"*\".txt", "what__now_____.txt"},
      {"name.", "name_"},
      {"name . ", "name___"},
      {"CON", "_CON"},
      {"nul.tar.gz", "_nul.tar.gz"},
      {"com1.txt", "_com1.txt"},
      {"Lpt9", "_Lpt9"},
      {"conout$", "_conout$"},
      {"com10.txt", "com10.txt"},  // not a device
      {"console.log", "console.log"},
      {"\xC3\xA9t\xC3\xA9.txt", "\xC3\xA9t\xC3\xA9.txt"},  // UTF-8 passes through
  };
  for (const auto& c : cases) EXPECT_EQ(windowsFileName(c.name), c.safe) << c.name;
}

}  // namespace
}  // namespace velloran
