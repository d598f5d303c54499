// A gemtext page longer than the Response area is shown up to the limit,
// and the bottom row says that the rest is missing.
#include <gtest/gtest.h>

#include <string>

#include "tests/servers/test_servers.h"
#include "tests/ui/ui_fixture.h"
#include "ui/navigation.h"
#include "ui/relayout.h"
#include "ui/render.h"

namespace velloran {
namespace {

using testing::CapturedOutput;

class PageTooLargeTest : public testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(test::makeCertificate(scratch.path(), "a"));
    ASSERT_TRUE(test::startScriptedGemini(server, scratch.path(), "a"));
  }
  std::string url(const std::string& path) const {
    return "gemini://127.0.0.1:" + std::to_string(server.port) + path;
  }

  test::ScratchDirectory scratch;
  test::ServerProcess server;
};

TEST_F(PageTooLargeTest, AGemtextPageCutAtTheLimitSaysSo) {
  const struct {
    const char* path;
    bool cut;
  } cases[] = {{"/endless.gmi", true}, {"/index.gmi", false}};
  for (const auto& c : cases) {
    CapturedOutput output;
    EXPECT_TRUE(openUrl(url(c.path))) << c.path;
    relayout();
    render();
    const bool said = output.text().find(
                          "\x1b[25;0H\x1b[2KPage too large: only its first 1,000,000 bytes are "
                          "shown") != std::string::npos;
    EXPECT_EQ(said, c.cut) << c.path;
  }
}

}  // namespace
}  // namespace velloran
