// Every layout at a random width, then a frame, the title and a "print
// screen" of the result: no input may crash, read out of bounds, leave a
// bad document, put a control of its own on the terminal or draw a row
// wider than the frame.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "document/flat_document.h"
#include "document/layouts.h"
#include "net/response.h"
#include "tests/fuzz/terminal_output.h"
#include "ui/commands.h"
#include "ui/dump.h"
#include "ui/relayout.h"
#include "ui/render.h"
#include "ui/ui_state.h"

using namespace velloran;

namespace {
// Frames go to standard output: into memory, to be checked.
fuzz::CapturedOutput* output = nullptr;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  output = new fuzz::CapturedOutput;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  static constexpr std::string_view kTypes[] = {"text/plain", "text/gemini", "text/gopher",
                                                "text/markdown", "text/html"};
  // Header: width; view row and height; type (bits 0-2), repeat exponent
  // (bits 3-6: the content is laid out 2^e times over, so that short inputs
  // reach the capacities) and the wrap flag (bit 7).
  const int width = data[0] % 200;
  const int height = 1 + data[1] % 60;
  const std::string_view type = kTypes[(data[2] & 0x07) % 5];
  const int repeats = 1 << ((data[2] >> 3) & 0x0F);
  wrapPlainText = (data[2] & 0x80) != 0;
  const std::string_view content(reinterpret_cast<const char*>(data + 3), size - 3);

  clearResponse();
  response.url = response.strings.store("gemini://fuzz.example/page#anchor");
  response.contentType = response.data.store(type);
  for (int i = 0; i < repeats; ++i) {
    if (content.size() + 1 > response.data.capacity - response.data.length) break;
    response.appendBody(content);
  }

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

  // Dump mode prints the same document to whatever standard output is; a
  // tab in a link address may stay.
  std::string dump = formatDump(doc);
  std::erase(dump, '\t');
  if (!fuzz::onlyOwnControls(dump, fuzz::OwnSequences::None)) std::abort();

  if (doc.links.count > 0) selectedLink = data[1] % doc.links.count;
  render();
  // Whatever the page holds, the terminal gets only the program's own
  // control sequences, and no row wider than the frame.
  const std::string frame = output->take();
  if (!fuzz::onlyOwnControls(frame) || !fuzz::rowsFit(frame, width)) std::abort();
  updateTitle();
  if (!fuzz::onlyOwnControls(output->take())) std::abort();
  runCommand("print screen");
  std::remove("out.txt");  // it would grow by every run
  return 0;
}
