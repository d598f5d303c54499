#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/layouts.h"
#include "tests/document/layout_test_support.h"

namespace velloran {
namespace {

using testing::checkLayout;
using testing::layOut;
using testing::LayoutCase;

// The URL is rebuilt with no escaping. A fourth TAB and "+" stay in the port part, and an empty
// selector leaves the URL ending in the type. Unlike gemtext, the link text has no line break. A
// line holding only "." writes nothing, and a display string is never wrapped.
TEST(GopherLayout, MenuLines) {
  const std::vector<LayoutCase> cases = {
      {"directory item: display shown, URL rebuilt",
       "1About\t/about\th\t70",
       80,
       "About\n",
       {{"About", "gopher://h:70/1/about"}}},
      {"informational line has no link", "iWelcome\tfake\t(NULL)\t0", 80, "Welcome\n"},
      {"error line has no link", "3Not found\t\terror.host\t1", 80, "Not found\n"},
      {"a lone full stop writes nothing; later lines still count",
       "1A\t/a\th\t70\n.\n0B\t/b\th\t70",
       80,
       "A\nB\n",
       {{"A", "gopher://h:70/1/a"}, {"B", "gopher://h:70/0/b"}}},
      {"two TABs: shown whole as text", "1About\t/about\th", 80, "1About /about h\n"},
      {"fourth field stays in the port",
       "1A\t/s\th\t70\t+",
       80,
       "A\n",
       {{"A", "gopher://h:70\t+/1/s"}}},
      {"empty selector ends the URL with the type",
       "1Root\t\th\t70",
       80,
       "Root\n",
       {{"Root", "gopher://h:70/1"}}},
      {"multi-byte display string",
       "0Caf\xC3\xA9\t/c\th\t70",
       80,
       "Caf\xC3\xA9\n",
       {{"Caf\xC3\xA9", "gopher://h:70/0/c"}}},
      {"empty line", "iA\t\th\t1\n\niB\t\th\t1", 80, "A\n\nB\n"},
      {"display string is not wrapped", "iA long display string\t\th\t1", 5,
       "A long display string\n"},
      {"no escaping of selector bytes",
       "0a b\t/x y?z\th\t70",
       80,
       "a b\n",
       {{"a b", "gopher://h:70/0/x y?z"}}},
      {"CR LF, lone CR and lone LF all end lines", "iA\t\th\t1\r\niB\t\th\t1\riC\t\th\t1\n", 80,
       "A\nB\nC\n"},
      {"control characters in the display are dropped",
       "iA\x01"
       "B\t\th\t1",
       80, "AB\n"},
      {"full stop with more text is an ordinary line", ".x", 80, ".x\n"},
  };
  for (const auto& c : cases) checkLayout(layoutGopher, c);
}

// The type is the first byte whatever it is, so a TAB there is not a separator. With two TABs
// after it the line is text; with three it is an item whose URL carries the TAB as its type.
TEST(GopherLayout, TheItemTypeIsNeverASeparator) {
  const std::vector<LayoutCase> cases = {
      // A TAB as the type: only the two TABs after it count, so this is text.
      {"TAB type with two more TABs", "\tA\tB\tC", 80, " A B C\n"},
      {"TAB type with three more TABs is an item",
       "\tA\t/s\th\t70",
       80,
       "A\n",
       {{"A", "gopher://h:70/\t/s"}}},
      {"type only", "1", 80, "1\n"},
      {"empty display string", "1\t/s\th\t70", 80, "\n", {{"", "gopher://h:70/1/s"}}},
  };
  for (const auto& c : cases) checkLayout(layoutGopher, c);
}

// One item past the 1000-link limit replaces the page with the link message.
TEST(GopherLayout, CapacityErrorsReplaceThePage) {
  const RectT<int> area{0, 0, 80, 30};
  std::string items;
  for (int i = 0; i <= 1000; ++i) items += "1D\t/" + std::to_string(i) + "\th\t70\n";
  layOut(layoutGopher, items, area);
  testing::expectErrorText("Error parsing Gopher content:\n", "Link limit reached (1000)", area);
  // A single 100,000-byte selector fills the string pool, and the message is the generic one.
  layOut(layoutGopher, "1D\t" + std::string(100'000, 's') + "\th\t70", area);
  testing::expectErrorText("Error parsing Gopher content:\n", "Out of memory.", area);
}

}  // namespace
}  // namespace velloran
