/*
 * Tests the Response record and the helpers around it: decimal parsing, the content-type gate, the
 * fixed-size data and strings areas, libcurl's body write callback, and loading local files. The
 * data area holds the content type, its NUL, then the body, which always stays NUL-terminated. An
 * append that would leave no room for that terminator fails: appendBody throws
 * OutOfMemoryException, while the callback returns 0 and sets errorKind. A local load either fills
 * the Response and sets relayoutPending, or refuses and leaves the previous page and the flag
 * untouched; sizes too big for the area throw instead.
 */
#include "net/response.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/core/scratch_folder.h"

#ifndef _WIN32
#include <sys/stat.h>  // mkfifo
#endif

namespace velloran {
namespace {

namespace fs = std::filesystem;

// parseDecimal takes an optional '-' then digits and stops at the first non-digit ("007x" gives
// 7). It fails with no digit, on a leading space or '+', or on any value outside int32; INT32_MIN
// itself is accepted.
TEST(ParseDecimal, ReadsLeadingDigitsWithinInt32) {
  struct Case {
    const char* text;
    bool ok;
    int32_t value;
  };
  const std::vector<Case> cases = {
      {"200 OK", true, 200},
      {"-5", true, -5},
      {"0", true, 0},
      {"007x", true, 7},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, INT32_MIN},
      {"", false, 0},
      {"-", false, 0},
      {"2147483648", false, 0},
      {"-2147483649", false, 0},
      {"99999999999999999999", false, 0},
      {" 5", false, 0},
      {"+5", false, 0},
      {"--5", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // A marker value, so a failed parse can be seen to leave it alone.
    int32_t value = 12345;
    EXPECT_EQ(parseDecimal(c.text, value), c.ok);
    EXPECT_EQ(value, c.ok ? c.value : 12345);  // untouched on failure
  }
}

// A type beginning with "text/" passes whatever the URL, and the check is case-sensitive. Exactly
// "application/octet-stream" passes only when the URL ends in a known extension, so parameters or
// a query refuse it.
TEST(IsSupportedContentType, PrefixOrOctetStreamWithKnownExtension) {
  struct Case {
    const char* contentType;
    const char* url;
    bool supported;
  };
  const std::vector<Case> cases = {
      {"text/html; charset=utf-8", "", true},
      {"text/plainfoo", "", true},
      {"text/gemini", "", true},
      {"text/gopher", "", true},
      {"text/markdown", "", true},
      {"TEXT/HTML", "", false},
      {"application/json", "http://h/a.gmi", false},
      // Any other text is shown as plain text.
      {"text/htm", "", true},
      {"text/x-python", "", true},
      {"text/css; charset=utf-8", "", true},
      {"text", "", false},
      {"textual/plain", "", false},
      {"application/octet-stream", "gemini://h/a.gmi", true},
      {"application/octet-stream", "gemini://h/a.gmi?x", false},
      {"application/octet-stream", "http://h/a.bin", false},
      {"application/octet-stream; x", "http://h/a.gmi", false},
      {"", "a.txt", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.contentType) + " | " + c.url);
    EXPECT_EQ(isSupportedContentType(c.contentType, c.url), c.supported);
  }
}

TEST(ResponseAreas, AppendBodyJoinsChunksAndTerminates) {
  clearResponse();
  response.contentType = response.data.store("text/plain");
  response.appendBody("ab");
  // An empty chunk changes nothing.
  response.appendBody("");
  response.appendBody("cd");
  EXPECT_EQ(response.body, "abcd");
  EXPECT_EQ(response.data.length, 11u + 4u);  // "text/plain", its NUL, the body
  // The terminator sits just past length and is not counted in it.
  EXPECT_EQ(response.data.buffer[response.data.length], '\0');
  EXPECT_EQ(std::string(response.data.buffer, response.data.length),
            std::string("text/plain\0abcd", 15));
  clearResponse();
  EXPECT_TRUE(response.body.empty());
  EXPECT_TRUE(response.contentType.empty());
  EXPECT_EQ(response.data.length, 0u);
  EXPECT_EQ(response.strings.length, 0u);
}

// room is everything left in the area. Filling all of it would put length at capacity with no byte
// for the NUL, so the chunk is refused whole and the body stays "x". One byte less is accepted and
// brings length to capacity - 1.
TEST(ResponseAreas, BodyWriteCallbackKeepsRoomForTheTerminator) {
  clearResponse();
  response.appendBody("x");
  const uint64_t room = response.data.capacity - response.data.length;
  std::string chunk(room, 'y');  // would fill the last byte, leaving no terminator

  // 0 is less than the bytes offered, which libcurl treats as a write error.
  EXPECT_EQ(bodyWriteCallback(chunk.data(), 1, chunk.size(), &response), 0u);
  EXPECT_EQ(response.errorKind, static_cast<int32_t>(FetchError::OutOfMemory));
  EXPECT_EQ(response.body, "x");

  // Cleared, so the next check sees only what the second call does.
  response.errorKind = 0;
  EXPECT_EQ(bodyWriteCallback(chunk.data(), 1, chunk.size() - 1, &response), chunk.size() - 1);
  EXPECT_EQ(response.errorKind, 0);
  EXPECT_EQ(response.body.size(), room);
  EXPECT_EQ(response.data.length, response.data.capacity - 1);
  EXPECT_EQ(response.data.buffer[response.data.length], '\0');

  // The area is now full, so even one more byte throws.
  EXPECT_THROW(response.appendBody("z"), OutOfMemoryException);
  clearResponse();
}

TEST(ResponseAreas, BodyWriteCallbackCountsSizeTimesCount) {
  clearResponse();
  char bytes[] = "abcdef";
  // The callback counts size times count: 2 * 3 = 6 bytes.
  EXPECT_EQ(bodyWriteCallback(bytes, 2, 3, &response), 6u);
  EXPECT_EQ(response.body, "abcdef");
  clearResponse();
}

TEST(ResponseAreas, UrlOfMoreThan4095BytesDoesNotFit) {
  clearResponse();
  // 4095 bytes is the longest string the strings area takes.
  EXPECT_NO_THROW(response.strings.store(std::string(4095, 'u')));
  clearResponse();
  // The area is cleared first, so the failure comes from this string alone.
  EXPECT_THROW(response.strings.store(std::string(4096, 'u')), OutOfMemoryException);
  clearResponse();
}

// Each test works in a fresh directory of its own, so relative paths can be
// tested without touching the build tree.
class LoadLocalFile : public ::testing::Test {
 protected:
  void SetUp() override {
    clearResponse();
    // Reset so each test sees only the relayout its own loads request.
    relayoutPending = false;
  }
  void TearDown() override {
    clearResponse();
    relayoutPending = false;
  }
  static void write(const std::string& name, const std::string& content) {
    // Binary mode keeps "\r\n" as written.
    std::ofstream(name, std::ios::binary) << content;
  }
  // A marker page that a failed load must leave in place.
  static void setMarker() {
    clearResponse();
    // The URL goes to the strings area and the content type to the data area, as a real load
    // stores them.
    response.url = response.strings.store("marker");
    response.contentType = response.data.store("text/plain");
    response.appendBody("previous page");
  }

  testing::WorkingScratchFolder folder_;
};

TEST_F(LoadLocalFile, LoadsKnownExtensionsWithTheirContentType) {
  struct Case {
    const char* path;
    const char* contentType;
  };
  const std::vector<Case> cases = {
      {"page.html", "text/html"},   {"notes.txt", "text/plain"},    {"README.md", "text/markdown"},
      {"index.gmi", "text/gemini"}, {"menu.gopher", "text/gopher"}, {"x.gmi.txt", "text/plain"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    write(c.path, "body\r\nline 2");
    // Cleared for each case, to show that every successful load sets it.
    relayoutPending = false;
    ASSERT_TRUE(loadLocalFile(c.path));
    EXPECT_TRUE(relayoutPending);
    EXPECT_EQ(response.url, c.path);  // relative paths stay relative
    EXPECT_EQ(response.contentType, c.contentType);
    EXPECT_EQ(response.body, "body\r\nline 2");  // bytes as they are
    const std::string expectedData = std::string(c.contentType) + '\0' + "body\r\nline 2";
    EXPECT_EQ(std::string(response.data.buffer, response.data.length), expectedData);
  }
}

TEST_F(LoadLocalFile, RefusalsLeaveTheResponseUntouched) {
  // Extensions are matched case-sensitively, so ".TXT" is refused like an unknown one.
  write("upper.TXT", "x");
  write("empty.txt", "");
  write("data.json", "{}");
  // Refused: an unknown case of extension, an empty file, an unshown type, a missing file and an
  // empty path.
  for (const char* path : {"upper.TXT", "empty.txt", "data.json", "missing.gmi", ""}) {
    SCOPED_TRACE(path);
    setMarker();
    relayoutPending = false;
    EXPECT_FALSE(loadLocalFile(path));
    EXPECT_FALSE(relayoutPending);
    EXPECT_EQ(response.url, "marker");
    EXPECT_EQ(response.body, "previous page");
  }
}

// A directory opens like a file on POSIX systems and fails only when read;
// that read error must not escape as an exception.
// A FIFO would block the read forever.
TEST_F(LoadLocalFile, DirectoryOrFifoWithAKnownExtensionIsRefused) {
  fs::create_directory("folder.md");
  std::vector<const char*> paths = {"folder.md"};
#ifndef _WIN32
  // The ASSERT ends the test if the pipe cannot be made.
  ASSERT_EQ(mkfifo("pipe.txt", 0600), 0);
  paths.push_back("pipe.txt");
#endif
  for (const char* path : paths) {
    SCOPED_TRACE(path);
    setMarker();
    EXPECT_EQ(readWholeFile(path), "");
    EXPECT_FALSE(loadLocalFile(path));
    EXPECT_EQ(response.url, "marker");
  }
}

TEST_F(LoadLocalFile, ReadWholeFileReadsBinaryAndEmptyForMissing) {
  // The length is given explicitly, so the embedded NUL and the 0xFF byte are kept.
  const std::string bytes("a\0b\r\n\xFF", 6);
  write("bin.txt", bytes);
  EXPECT_EQ(readWholeFile("bin.txt"), bytes);
  // A missing file reads the same as an empty one.
  EXPECT_EQ(readWholeFile("nothing-here.txt"), "");
}

TEST_F(LoadLocalFile, FileLargerThanTheDataAreaRaises) {
  // A body of the full capacity cannot fit beside the content type, its NUL and the terminator.
  write("big.txt", std::string(Response::kDataCapacity, 'x'));
  // Too large throws rather than returning false.
  EXPECT_THROW(loadLocalFile("big.txt"), OutOfMemoryException);
}

// Refused from its size: a huge (here sparse) file is never read, and the
// page on screen stays.
TEST_F(LoadLocalFile, HugeFileIsRefusedBeforeItIsRead) {
#ifdef _WIN32
  const uint64_t huge = uint64_t{1} << 30;  // the C library's resize takes a 32-bit size there
#else
  // 1 TiB.
  const uint64_t huge = uint64_t{1} << 40;
#endif
  write("huge.txt", "");
  // Growing the file writes no data, so the file takes almost no disk space.
  fs::resize_file("huge.txt", huge);
  setMarker();
  // Refused from its size alone: the previous page stays.
  EXPECT_THROW(loadLocalFile("huge.txt"), OutOfMemoryException);
  EXPECT_EQ(response.url, "marker");
  EXPECT_EQ(response.body, "previous page");
}

TEST_F(LoadLocalFile, FileThatFillsTheDataAreaExactlyLoads) {
  // The area less "text/plain", its NUL and the body's terminator: capacity - 12, the largest .txt
  // body that fits.
  const uint64_t room = Response::kDataCapacity - (std::string_view("text/plain").size() + 1) - 1;
  write("full.txt", std::string(room, 'x'));
  ASSERT_TRUE(loadLocalFile("full.txt"));
  EXPECT_EQ(response.body.size(), room);
  // The last byte is still there: nothing was cut.
  EXPECT_EQ(response.body.back(), 'x');
}

}  // namespace
}  // namespace velloran
