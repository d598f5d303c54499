// A link on a local page is opened as a file: a NUL byte in it would cut
// the name the system call sees, past the extension test.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "ui/local_link.h"

namespace velloran {
namespace {

TEST(HostileLocalLink, ANulByteNamesNoFile) {
  using namespace std::string_view_literals;
  std::string path = "untouched";
  EXPECT_FALSE(localLinkPath("dir/page.gmi", "secret\0.txt"sv, path));
  EXPECT_FALSE(localLinkPath("dir\0x/page.gmi"sv, "notes.txt", path));
  EXPECT_EQ(path, "untouched");
  EXPECT_TRUE(localLinkPath("dir/page.gmi", "secret%00.txt", path));  // stays as written
  EXPECT_EQ(path, "dir/secret%00.txt");
}

}  // namespace
}  // namespace velloran
