// The HTTP header callback fed line by line as libcurl would feed it, then
// the body through the write callback, then the error page the fetch would
// show: the Response stays consistent and the page harmless.
//
// Input: one byte choosing the URL, then the header lines ("\n" ends a
// line); what follows an empty line ("\r\n" or "\n") is body, unless
// another status line comes next.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "net/http_client.h"
#include "tests/fuzz/response_checks.h"

using namespace velloran;

namespace {
fuzz::CapturedOutput* output = nullptr;

// A heap copy of exactly the chunk, so that ASan sees a read past its end.
size_t feed(size_t (*callback)(char*, size_t, size_t, void*), std::string_view chunk) {
  std::vector<char> bytes(chunk.begin(), chunk.end());
  const size_t taken = callback(bytes.data(), 1, bytes.size(), &response);
  if (taken != 0 && taken != bytes.size()) std::abort();
  return taken;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  output = new fuzz::CapturedOutput;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // The URL matters to the content-type test (application/octet-stream).
  static constexpr std::string_view kUrls[] = {"http://fuzz.example/page.md",
                                               "https://fuzz.example/dir/"};
  std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
  clearResponse();
  response.url = response.strings.store(kUrls[data[0] % 2]);

  bool stopped = false;
  while (!input.empty()) {
    const size_t end = input.find('\n');
    const std::string_view line = input.substr(0, end == std::string_view::npos ? end : end + 1);
    input.remove_prefix(line.size());
    if (feed(httpHeaderCallback, line) == 0) {
      stopped = true;
      break;
    }
    fuzz::checkResponse();
    // An interim answer (100 Continue) is followed by another header block.
    if ((line == "\r\n" || line == "\n") && !input.starts_with("HTTP")) break;
  }
  while (!stopped && !input.empty()) {
    const std::string_view chunk = input.substr(0, 512);
    input.remove_prefix(chunk.size());
    stopped = feed(bodyWriteCallback, chunk) == 0;
  }
  fuzz::checkResponse();
  fuzz::showErrorPage(*output);
  return 0;
}
