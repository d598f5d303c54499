// The key reader over a pipe standing in for the terminal: the escape
// timeout, keyWaiting without blocking, and the end of input.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/key_decoder.h"
#include "platform/terminal.h"

namespace velloran {
namespace {

using namespace std::chrono_literals;

// Longer than the escape timeout with room for a loaded machine.
constexpr auto kPastEscapeTimeout = std::chrono::milliseconds(kEscapeTimeoutMs + 20);

// Replaces standard input with the read end of a pipe, so readKey and keyWaiting read exactly the
// bytes a test writes with type().
class KeyReader : public ::testing::Test {
 protected:
  void SetUp() override {
    // A duplicate of the real stdin, put back in TearDown.
    savedInput_ = dup(STDIN_FILENO);
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    // After dup2 only fd 0 holds the read end, so closing the writer gives the reader end of
    // input.
    dup2(ends[0], STDIN_FILENO);
    close(ends[0]);
    writer_ = ends[1];
  }

  void TearDown() override {
    // Closing first makes the drain loop end at end of input, which keyWaiting reports as no key,
    // rather than reading into the path that exits.
    closeInput();
    // The reader's queue and decoder outlive the test: empty them.
    std::this_thread::sleep_for(kPastEscapeTimeout);
    while (keyWaiting()) readKey();
    dup2(savedInput_, STDIN_FILENO);
    close(savedInput_);
  }

  void type(std::string_view bytes) {
    ASSERT_EQ(write(writer_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  void closeInput() {
    // Guarded so a test that closed the input itself is not closed again in TearDown.
    if (writer_ >= 0) close(writer_);
    writer_ = -1;
  }

 private:
  int savedInput_ = -1;
  int writer_ = -1;
};

TEST_F(KeyReader, ReadsADecodedSequenceOneValueAtATime) {
  // The up arrow arrives as two values: the extended prefix, then kKeyUp.
  type("\x1b[Aq");
  EXPECT_EQ(readKey(), kExtendedKeyPrefix);
  EXPECT_EQ(readKey(), kKeyUp);
  EXPECT_EQ(readKey(), 'q');
  EXPECT_FALSE(keyWaiting());
}

TEST_F(KeyReader, LoneEscBecomesEscAfterTheTimeout) {
  type("\x1b");
  EXPECT_FALSE(keyWaiting()) << "the rest of a sequence may still come";
  EXPECT_EQ(readKey(), kKeyEscape) << "readKey waits out the timeout";
  EXPECT_FALSE(keyWaiting());
}

TEST_F(KeyReader, KeyWaitingSeesALoneEscOnceTheTimeoutPassed) {
  type("\x1b");
  EXPECT_FALSE(keyWaiting());
  std::this_thread::sleep_for(kPastEscapeTimeout);
  EXPECT_TRUE(keyWaiting());
  EXPECT_EQ(readKey(), kKeyEscape);
}

TEST_F(KeyReader, SwallowedSequenceIsNoWaitingKey) {
  // An unknown sequence is consumed whole and yields no key.
  type("\x1b[99~");
  EXPECT_FALSE(keyWaiting()) << "readKey would block on it";
  type("x");
  EXPECT_TRUE(keyWaiting());
  EXPECT_EQ(readKey(), 'x');
}

TEST_F(KeyReader, LongBurstsArriveWholeAndInOrder) {
  std::string burst;
  for (int i = 0; i < 1000; ++i) burst += static_cast<char>('a' + i % 26);
  burst += "\x1b[6~";
  type(burst);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(readKey(), 'a' + i % 26) << "at " << i;
  EXPECT_EQ(readKey(), kExtendedKeyPrefix);
  EXPECT_EQ(readKey(), kKeyPageDown);
}

TEST_F(KeyReader, EndOfInputOutsideASessionIsNoWaitingKey) {
  type("z");
  closeInput();
  EXPECT_TRUE(keyWaiting());
  EXPECT_EQ(readKey(), 'z');
  EXPECT_FALSE(keyWaiting());
}

TEST_F(KeyReader, ReadingPastTheEndOfInputQuitsInsteadOfHanging) {
  closeInput();
  // Runs in a death-test child: it must exit with code 1 and print text matching "terminal closed"
  // on stderr.
  EXPECT_EXIT(readKey(), ::testing::ExitedWithCode(1), "terminal closed");
}

}  // namespace
}  // namespace velloran
