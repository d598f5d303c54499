// The list files and out.txt when they cannot be written: read-only, a
// directory in their place, or a link into nowhere. The commands that
// write them say so on the status row; the browser goes on with the page
// on screen.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/ui_pages.h"
#include "tests/e2e/ui_session.h"

namespace velloran::e2e {
namespace {

namespace fs = std::filesystem;

enum class Blocker { ReadOnly, Directory, DanglingLink };

// Puts `blocker` where the file `name` would be.
void block(const fs::path& directory, const std::string& name, Blocker blocker) {
  const fs::path path = directory / name;
  switch (blocker) {
    case Blocker::ReadOnly:
      std::ofstream(path) << "\nkept";
      fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
      break;
    case Blocker::Directory:
      fs::create_directory(path);
      break;
    case Blocker::DanglingLink:
      fs::create_symlink(directory / "no-such-directory" / name, path);
      break;
  }
}

TEST(HostileFiles, UnwritableListFilesLeaveTheBrowserRunning) {
  // Running as root, a read-only file is written all the same: only the
  // directory and the dangling link make the writes fail then.
  const bool root = geteuid() == 0;
  for (Blocker blocker : {Blocker::ReadOnly, Blocker::Directory, Blocker::DanglingLink}) {
    SCOPED_TRACE(static_cast<int>(blocker));
    Browser browser(twoPages(), {"page.gmi"});
    ASSERT_TRUE(browser.waitForRow(0, "# Top"));
    for (const char* name : {"bookmark.txt", "tag.txt", "out.txt"})
      block(browser.directory(), name, blocker);

    // Every command that writes one of the three files says whether it could.
    const bool writable = blocker == Blocker::ReadOnly && root;
    const struct {
      const char* command;
      const char* done;
      const char* file;
    } commands[] = {
        {"d\r", "Bookmarked", "bookmark.txt"},
        {"t\r", "Tagged", "tag.txt"},
        {":bookmark a b\r", "Bookmarked", "bookmark.txt"},
        {":tag news x\r", "Tagged", "tag.txt"},
        {":print url\r", "Printed to out.txt", "out.txt"},
        {":print page\r", "Printed to out.txt", "out.txt"},
        {":print clear\r", "Emptied out.txt", "out.txt"},
        {":print clean\r", "Emptied out.txt", "out.txt"},
    };
    for (const auto& c : commands) {
      browser.press(c.command);
      EXPECT_EQ(browser.row(0), "# Top") << c.command;
      EXPECT_EQ(browser.row(24),
                writable ? std::string(c.done) : "Could not write " + std::string(c.file))
          << c.command;
      browser.press(keys::kEscape);  // a frame without the message
    }
    // Opening the lists: a directory or a dangling link is no page to show.
    browser.press(":tag\r");
    browser.press(":bookmark\r");
    EXPECT_TRUE(browser.pty().altScreen());
    EXPECT_FALSE(browser.row(24).starts_with("Error")) << browser.row(24);

    if (blocker == Blocker::ReadOnly && !root) {
      EXPECT_EQ(browser.file("bookmark.txt"), "\nkept");
      EXPECT_EQ(browser.file("out.txt"), "\nkept");
    }
    if (writable) {
      EXPECT_EQ(browser.file("tag.txt"), "\nkept\npage.gmi\nnews" + std::string(36, ' ') + "x\n");
    }
    if (blocker == Blocker::Directory) {
      for (const char* name : {"bookmark.txt", "tag.txt", "out.txt"})
        EXPECT_TRUE(fs::is_empty(fs::path(browser.directory()) / name)) << name;
    }
    browser.send(keys::kCtrlC);
    const auto status = browser.pty().waitForExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(status->exited && status->code == 0);
  }
}

}  // namespace
}  // namespace velloran::e2e
