// The pages that ship with the program lay out cleanly, and every link
// between them leads to a file that exists.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "document/layouts.h"
#include "net/url.h"
#include "tests/ui/ui_fixture.h"
#include "ui/local_link.h"
#include "ui/relayout.h"

namespace velloran {
namespace {

// Uses the UI fixture unchanged.
class BundledDocsTest : public testing::UiTest {};

TEST_F(BundledDocsTest, LayOutWithoutErrorsAndLinkToFilesThatExist) {
  const std::string root = VELLORAN_SOURCE_DIR;
  // A minimum link count per page makes a page that lost its links fail.
  const struct {
    const char* path;
    uint64_t minimumLinks;
  } docs[] = {
      {"docs/start.gmi", 6},   {"README.md", 0},       {"docs/sample.md", 2},
      {"docs/sample.html", 2}, {"docs/sample.txt", 3}, {"docs/sample.gopher", 3},
  };
  for (const auto& doc : docs) {
    SCOPED_TRACE(doc.path);
    const std::string path = root + "/" + doc.path;
    ASSERT_TRUE(loadLocalFile(path));
    relayout();
    ASSERT_GT(document.text.count, 0u);
    std::string start;
    // Up to thirteen characters, the length of "Error parsing", taken from the laid-out text.
    for (uint64_t i = 0; i < 13 && i < document.text.count; ++i)
      start += static_cast<char>(document.text.items[i]);
    EXPECT_NE(start, "Error parsing");
    EXPECT_GE(document.links.count, doc.minimumLinks);
    for (uint64_t k = 0; k < document.links.count; ++k) {
      const std::string_view url = document.links.items[k].url;
      // Links with a known scheme are skipped; the rest are resolved against the page's own path
      // and must name an existing file.
      if (hasKnownScheme(url)) continue;
      std::string target;
      ASSERT_TRUE(localLinkPath(path, url, target)) << url;
      EXPECT_TRUE(std::filesystem::is_regular_file(target)) << url << " -> " << target;
    }
  }
}

}  // namespace
}  // namespace velloran
