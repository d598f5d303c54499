/*
 * Checks how localLinkPath turns a link on a page into a file path. The path is taken relative to
 * the page's directory unless the link is absolute. The query and fragment are dropped, and valid
 * percent escapes are decoded except %00. Links that are only a fragment or query, or that begin
 * with a scheme, are refused. A colon after a leading digit, or after "./", stays part of the
 * name.
 */
#include "ui/local_link.h"

#include <gtest/gtest.h>

#include <string>

namespace velloran {
namespace {

TEST(LocalLinkPath, TakesTheLinkRelativeToThePage) {
  const struct {
    const char* page;
    const char* link;
    const char* path;  // nullptr: the link names no file
  } cases[] = {
      {"docs/start.gmi", "keys.gmi", "docs/keys.gmi"},
      {"docs/start.gmi", "../README.md", "README.md"},
      {"start.gmi", "README.md", "README.md"},
      {"/srv/pages/a.gmi", "b/c.md", "/srv/pages/b/c.md"},
      {"docs/start.gmi", "/etc/motd.txt", "/etc/motd.txt"},
      {"docs/a.md", "b.md#usage", "docs/b.md"},
      {"docs/a.md", "b.md?x=1#y", "docs/b.md"},
      {"docs/a.md", "my%20notes.txt", "docs/my notes.txt"},
      {"docs/a.md", "caf%C3%A9.txt", "docs/caf\xC3\xA9.txt"},
      {"docs/a.md", "100%25.txt", "docs/100%.txt"},
      {"docs/a.md", "bad%zz.txt", "docs/bad%zz.txt"},
      {"docs/a.md", "cut%2", "docs/cut%2"},
      {"docs/a.md", "secret%00.txt", "docs/secret%00.txt"},  // no NUL inside a path
      {"docs/a.md", "#section", nullptr},
      {"docs/a.md", "?query", nullptr},
      {"docs/a.md", "mailto:someone@example.org", nullptr},
      {"docs/a.md", "file:///etc/passwd", nullptr},
      {"docs/a.md", "git+ssh://host/repo", nullptr},
      {"docs/a.md", "notes:2024.txt", nullptr},
      {"docs/a.md", "./notes:2024.txt", "docs/notes:2024.txt"},
      {"docs/a.md", "2024:notes.txt", "docs/2024:notes.txt"},
  };
  for (const auto& c : cases) {
    // The sentinel shows that a refused link leaves the output string unchanged.
    std::string path = "untouched";
    const bool ok = localLinkPath(c.page, c.link, path);
    EXPECT_EQ(ok, c.path != nullptr) << c.link;
    EXPECT_EQ(path, c.path != nullptr ? c.path : "untouched") << c.link;
  }
}

}  // namespace
}  // namespace velloran
