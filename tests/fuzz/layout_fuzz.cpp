// Every layout at a random width, then a frame and a "print screen" of the
// result: no input may crash, read out of bounds or leave a bad document.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "document/flat_document.h"
#include "document/layouts.h"
#include "net/response.h"
#include "ui/commands.h"
#include "ui/render.h"
#include "ui/ui_state.h"

using namespace velloran;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Frames go to standard output; keep them out of the fuzzer's log.
  if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  static constexpr std::string_view kTypes[] = {"text/plain", "text/gemini", "text/gopher",
                                                "text/markdown", "text/html"};
  const int width = data[0] % 200;
  const int height = 1 + data[1] % 60;
  const std::string_view type = kTypes[data[2] % 5];
  wrapPlainText = (data[2] & 0x80) != 0;
  const std::string_view content(reinterpret_cast<const char*>(data + 3), size - 3);

  clearResponse();
  response.url = response.strings.store("gemini://fuzz.example/page#anchor");
  response.contentType = response.data.store(type);
  if (content.size() + 1 > response.data.capacity - response.data.length) return 0;
  response.appendBody(content);

  viewport = {0, static_cast<int>(data[1]) - 30, width, height};
  screenArea = {0, 0, width + 1, height + 1};
  relayoutPending = true;
  relayout();

  const FlatDocument& doc = document;
  if (doc.text.count > doc.text.capacity) std::abort();
  for (uint64_t i = 0; i < doc.links.count; ++i)
    if (doc.links.items[i].start > doc.links.items[i].end ||
        doc.links.items[i].end > doc.text.count)
      std::abort();
  for (uint64_t i = 0; i < doc.headings.count; ++i)
    if (doc.headings.items[i].start > doc.headings.items[i].end ||
        doc.headings.items[i].end > doc.text.count)
      std::abort();

  if (doc.links.count > 0) selectedLink = data[1] % doc.links.count;
  render();
  runCommand("print screen");
  return 0;
}
