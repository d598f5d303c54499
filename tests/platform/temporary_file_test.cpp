/*
 * Tests createTemporaryFile in a directory of its own under the system temporary directory, named
 * after the running test and wiped before and after it. One test checks that two calls give
 * distinct names of the expected shape in that directory, opened so bytes are written unchanged;
 * the other checks that a missing directory gives null and leaves the path empty.
 */
#include "platform/temporary_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace velloran {
namespace {

namespace fs = std::filesystem;

class TemporaryFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A name per test keeps leftovers of one test out of another's directory.
    directory_ = fs::temp_directory_path() /
                 ("velloran-tmp-" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what an earlier interrupted run may have left.
    fs::remove_all(directory_);
    fs::create_directories(directory_);
  }
  void TearDown() override { fs::remove_all(directory_); }

  std::string directory() const { return directory_.generic_string(); }

 private:
  fs::path directory_;
};

TEST_F(TemporaryFileTest, CreatesANewFileWithARandomNameInTheDirectory) {
  std::string first;
  std::string second;
  std::FILE* a = createTemporaryFile(directory(), first);
  std::FILE* b = createTemporaryFile(directory(), second);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(first, second);
  const std::string name = fs::path(first).filename().string();
  // Nine characters: "tmp" and six more.
  EXPECT_EQ(name.size(), 9u);
  EXPECT_TRUE(name.starts_with("tmp")) << name;
  // equivalent compares the files themselves, so two spellings of the same directory still match.
  EXPECT_TRUE(fs::equivalent(fs::path(first).parent_path(), directory()));

  // Binary: a line end is written as it is.
  std::fputs("a\nb", a);
  // Closing flushes the write before the file is read back.
  std::fclose(a);
  std::fclose(b);
  std::ifstream in(fs::path(first), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "a\nb");
  // The second file exists and nothing was written to it.
  EXPECT_EQ(fs::file_size(fs::path(second)), 0u);
}

TEST_F(TemporaryFileTest, FailsInADirectoryThatIsNotThere) {
  std::string path;
  EXPECT_EQ(createTemporaryFile(directory() + "/missing", path), nullptr);
  EXPECT_TRUE(path.empty());
}

}  // namespace
}  // namespace velloran
