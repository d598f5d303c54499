// Pages and answers from hostile servers, shown by the whole program in a
// terminal: escape sequences in a page's text, links and title, in a
// Gemini meta, an HTTP header or a Gopher menu show as U+FFFD, and the
// terminal's state (title, cursor, screen mode, colours, clipboard) stays
// the program's.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/ui_session.h"
#include "tests/hostile/hostile_servers.h"

namespace velloran::e2e {
namespace {

using test::HostileGeminiServer;
using test::HostileServer;

const std::string r = "\xEF\xBF\xBD";

// What the escape sequences of the hostile pages look like on the screen.
// The layouts drop C0 controls (ESC, BEL) from the text; what reaches the
// terminal as text, U+009B here, shows as U+FFFD.
const std::string dropped = "]52;c;cGF3bmVk]0;pwned\\[2J[H[5;5H" + r + "6n[6n";
// Where a text is written as it came (a title, a link address), every
// control shows as U+FFFD.
const std::string shown = r + "]52;c;cGF3bmVk" + r + r + "]0;pwned" + r + "\\" + r + "[2J" + r +
                          "[H" + r + "[5;5H" + r + "6n" + r + "[6n" + r;

// Nothing from the server reached the terminal as a control: none of the
// sequences is in what the program wrote, the window title is the
// program's, the screen and cursor modes are those it set.
void expectTerminalUntouched(Browser& browser) {
  const std::string& raw = browser.pty().rawOutput();
  for (std::string_view sequence :
       {"\x1b]52", "\x1b]0;pwned", "\xC2\x9B", "\x1b[5;5H", "\x1b[6n", "\x07"})
    EXPECT_EQ(raw.find(sequence), std::string::npos) << "sequence " << sequence.substr(1);
  EXPECT_EQ(browser.pty().title().find('\x1b'), std::string::npos) << browser.pty().title();
  EXPECT_TRUE(browser.pty().title().starts_with("Browser")) << browser.pty().title();
  EXPECT_TRUE(browser.pty().altScreen());
  EXPECT_FALSE(browser.pty().cursorVisible());
  // Colours are the program's: none, black on white (the selection) or
  // white on black (what it sets when leaving the selection).
  for (int row = 0; row < browser.pty().rows(); ++row) {
    for (int column = 0; column < browser.pty().columns(); ++column) {
      const CellInfo cell = browser.pty().cell(row, column);
      const bool plain = cell.foreground == -1 && cell.background == -1;
      const bool inverse = cell.foreground == 0 && cell.background == 7;
      const bool normal = cell.foreground == 7 && cell.background == 0;
      EXPECT_TRUE(plain || inverse || normal)
          << row << "," << column << ": " << cell.foreground << " on " << cell.background;
    }
  }
}

struct PageCase {
  const char* why;
  std::string url;
  std::vector<std::string> rows;  // the first rows of the screen
  std::string title;              // the window title
};

void expectPages(const std::vector<PageCase>& cases) {
  for (const PageCase& c : cases) {
    Browser browser({}, {c.url});
    const int last = static_cast<int>(c.rows.size()) - 1;
    ASSERT_TRUE(browser.waitForRow(last, c.rows[last])) << c.why << "\n"
                                                        << browser.pty().screenText();
    for (int i = 0; i < last; ++i)
      EXPECT_EQ(browser.row(static_cast<int>(i)), c.rows[i]) << c.why << ", row " << i;
    EXPECT_TRUE(browser.pty().waitFor([&] { return browser.pty().title() == c.title; }))
        << c.why << ": " << browser.pty().title();
    expectTerminalUntouched(browser);
  }
}

TEST(HostilePages, EscapesInPagesShowAsReplacementCharacters) {
  HostileServer http("http");
  HostileServer gopher("gopher");
  TempDirectory certificates;
  HostileGeminiServer gemini(certificates.path());
  expectPages({
      {"HTML title, text and link",
       http.url("http", "/escapes.html"),
       {"", "Te" + dropped + "xt", "", "li" + dropped + "nk"},
       "Browser - T" + shown + "itle"},
      {"gemtext heading, text and link",
       gemini.url("/escapes.gmi"),
       {"# Hea" + dropped + "ding", "Te" + dropped + "xt", "li" + dropped + "nk"},
       "Browser - " + gemini.url("/escapes.gmi")},
      {"Gopher menu",
       gopher.url("gopher", "/1/escapes"),
       {dropped, "Fi" + dropped + "le"},
       "Browser - " + gopher.url("gopher", "/1/escapes")},
  });
}

TEST(HostilePages, EscapesInServerAnswersShowOnTheErrorPage) {
  HostileServer http("http");
  TempDirectory certificates;
  HostileGeminiServer gemini(certificates.path());
  expectPages({
      // The whole type is named, cut at the screen's edge; the address
      // follows as a link to download.
      {"Gemini meta of 1,024 bytes of escapes",
       gemini.url("/meta-escapes"),
       {"Content type not supported: ]52;c;cGF3bmVk]0;pwned\\[2J[H[5;5H" + r + "6n[6n]52;c;cGF3bm",
        "", "URL: " + gemini.url("/meta-escapes"),
        "To save it to Downloads: Tab to select the address, then G and Enter."},
       "Browser - " + gemini.url("/meta-escapes")},
      {"Content-Type header",
       http.url("http", "/escape-type"),
       {"Content type not supported: " + dropped},
       "Browser - " + http.url("http", "/escape-type")},
      {"Location header",
       http.url("http", "/escape-location"),
       {"HTTP error:", "301 Moved Permanently", "Location: /" + dropped},
       "Browser - " + http.url("http", "/escape-location")},
  });
}

TEST(HostilePages, ALinkToAnAddressOfEscapesIsShownHarmlessly) {
  HostileServer http("http");
  Browser browser({}, {http.url("http", "/escapes.html")});
  ASSERT_TRUE(browser.waitForRow(1, "Te" + dropped + "xt"));
  browser.press(keys::kTab);
  // The status row shows the address as the page wrote it.
  EXPECT_EQ(browser.row(23), "/x" + shown + "y");
  // libcurl refuses to resolve an address with controls: Enter, and G
  // (download it), do nothing.
  browser.press(keys::kEnter, Browser::Answer::Nothing);
  browser.press("G", Browser::Answer::Nothing);
  EXPECT_EQ(browser.row(1), "Te" + dropped + "xt");
  EXPECT_FALSE(browser.pty().cursorVisible());
  expectTerminalUntouched(browser);
}

}  // namespace
}  // namespace velloran::e2e
