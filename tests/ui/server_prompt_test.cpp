// The answer to a server's question as the query of the page that asked.
#include "ui/server_prompt.h"

#include <gtest/gtest.h>

namespace velloran {
namespace {

TEST(ServerPromptTest, AnswerReplacesQueryAndFragment) {
  struct Case {
    const char* url;
    std::string text;
    const char* expected;
  };
  const Case cases[] = {
      {"gemini://h/search", "1% + #x = -1 & ?",
       "gemini://h/search?1%25%20%2B%20%23x%20%3D%20-1%20%26%20%3F"},
      {"gemini://h/search?old=1", "new", "gemini://h/search?new"},
      {"gemini://h/search#part", "a/b", "gemini://h/search?a%2Fb"},
      {"gemini://h/s?q#f", "", "gemini://h/s?"},
      {"gemini://h", "A-z.0_9~", "gemini://h?A-z.0_9~"},
      {"gemini://h/", std::string("\x00\xFF", 2), "gemini://h/?%00%FF"},
  };
  for (const auto& c : cases) EXPECT_EQ(urlWithQuery(c.url, c.text), c.expected) << c.url;
}

}  // namespace
}  // namespace velloran
