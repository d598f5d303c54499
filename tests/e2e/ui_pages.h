#pragma once

// The pages the end-to-end tests browse.

#include <string>

#include "tests/e2e/ui_session.h"

namespace velloran::e2e {

// 60 lines: headings on lines 0, 30 and 50; links on lines 9 (to
// second.gmi) and 11 (to a server that is not there).
inline std::string firstPage() {
  std::string page = "# Top\n" + numberedLines(1, 8);
  page += "=> second.gmi Go to second\n";
  page += "Line 10\n";
  page += "=> https://127.0.0.1:1/remote Remote page\n";
  page += numberedLines(12, 18);
  page += "## Middle\n" + numberedLines(31, 19);
  page += "## End\n" + numberedLines(51, 9);
  return page;
}

inline std::string secondPage() {
  return "# Second\n" + numberedLines(1, 39) + "=> page.gmi Back to the first\n";
}

inline Files twoPages() { return {{"page.gmi", firstPage()}, {"second.gmi", secondPage()}}; }

}  // namespace velloran::e2e
