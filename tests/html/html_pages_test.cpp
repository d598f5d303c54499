// Realistic, strictly well-formed pages laid out and compared with their
// expected dumps. To regenerate the expected files after a deliberate
// change, run the tests with VELLORAN_UPDATE_GOLDENS=1 and review the diff.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "document/layouts.h"
#include "tests/html/html_test_support.h"

namespace velloran {
namespace {

const std::string kFixtures = std::string(VELLORAN_SOURCE_DIR) + "/tests/fixtures/html/";

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

struct PageCase {
  const char* page;
  int width;
};

class HtmlPages : public ::testing::TestWithParam<PageCase> {};

TEST_P(HtmlPages, MatchesExpectedDump) {
  const PageCase& c = GetParam();
  const std::string html = readFile(kFixtures + c.page + ".html");
  ASSERT_FALSE(html.empty()) << c.page;
  document.reset();
  layoutHtml(html, RectT<int>{0, 0, c.width, testing::kAreaHeight}, document);
  const std::string dump = testing::dumpDocument(document);
  const std::string expectedPath =
      kFixtures + c.page + ".w" + std::to_string(c.width) + ".expected";
  const char* update = std::getenv("VELLORAN_UPDATE_GOLDENS");
  if (update != nullptr && std::string(update) == "1") {
    std::ofstream(expectedPath, std::ios::binary) << dump;
    GTEST_SKIP() << "rewrote " << expectedPath;
  }
  // A well-formed page must never come out as the error page.
  EXPECT_NE(dump.rfind("Error parsing HTML content:", 0), 0u) << dump;
  EXPECT_EQ(dump, readFile(expectedPath)) << expectedPath;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, HtmlPages,
                         ::testing::Values(PageCase{"article", 60}, PageCase{"article", 30},
                                           PageCase{"documentation", 60}, PageCase{"gallery", 60}),
                         [](const ::testing::TestParamInfo<PageCase>& info) {
                           return std::string(info.param.page) + "_w" +
                                  std::to_string(info.param.width);
                         });

}  // namespace
}  // namespace velloran

namespace velloran {
namespace {

// From the "<" of its "html" start tag until its end tag, every cut of a page
// leaves something unfinished: each one must come out as the error page, and
// none may crash or read past the input. Before that, a cut is empty or an
// unfinished doctype.
TEST(HtmlPagesTruncated, EveryCutInsideTheDocumentIsAnError) {
  const std::string html = readFile(kFixtures + "documentation.html");
  const size_t firstTag = html.find("<html");
  const size_t complete = html.rfind("</html>") + 7;
  for (size_t length = 0; length < complete; ++length) {
    // A copy of exactly `length` bytes, so ASan sees any read past the cut.
    const std::string cut = html.substr(0, length);
    const std::string text = testing::layoutHtmlText(cut, 60);
    const bool isError = text.rfind("Error parsing HTML content:\n", 0) == 0;
    if (length > firstTag) {
      ASSERT_TRUE(isError) << "cut at " << length << ": " << text;
    } else {
      EXPECT_TRUE(isError || text.empty()) << "cut at " << length;
    }
  }
  EXPECT_EQ(testing::layoutHtmlText(html.substr(0, complete), 60).rfind("Error", 0),
            std::string::npos);
}

}  // namespace
}  // namespace velloran
