// Dump mode prints to whatever standard output is, often a terminal: a
// link address from the page must not carry a control to it.
#include <gtest/gtest.h>

#include <string>

#include "document/flat_document.h"
#include "document/layouts.h"
#include "net/response.h"
#include "ui/dump.h"
#include "ui/relayout.h"
#include "ui/ui_state.h"

namespace velloran {
namespace {

const std::string r = "\xEF\xBF\xBD";

TEST(HostileDump, LinkAddressesPrintControlsAsReplacementCharacters) {
  clearResponse();
  response.url = response.strings.store("page.gmi");
  response.contentType = response.data.store("text/gemini");
  // OSC 0 (retitle) with ESC and BEL, U+009B as UTF-8, a stray 0x9B byte.
  response.appendBody("=> x\x1b]0;t\x07y\xC2\x9Bz\x9Bw link\n");
  viewport = {0, 0, 79, 24};
  relayoutPending = true;
  relayout();
  EXPECT_EQ(formatDump(document), "link\n\n[1] x" + r + "]0;t" + r + "y" + r + "z" + r + "w\n");
}

}  // namespace
}  // namespace velloran
