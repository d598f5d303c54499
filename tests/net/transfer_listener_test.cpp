// The progress callbacks pass what libcurl and the Gemini transport report
// on to whoever listens, and stop the transfer when the listener says so.
#include <gtest/gtest.h>

#include "net/transfer_control.h"

namespace velloran {
namespace {

// Holds the arguments of the last call to recordAndAnswer, so a test can check what a progress
// callback passed on to the listener.
struct Report {
  TransferKind kind;
  int64_t total;
  int64_t received;
};
Report lastReport{};
// What recordAndAnswer returns to the callback; true lets the transfer go on. Each test sets it
// before the calls that depend on it.
bool answer = true;

// Set as the listener's mayGoOn: it records its arguments in lastReport and returns answer.
bool recordAndAnswer(TransferKind kind, int64_t total, int64_t received) {
  lastReport = {kind, total, received};
  return answer;
}

class TransferListenerTest : public ::testing::Test {
 protected:
  // The listener is global, so it is reset after each test to keep a set callback from reaching
  // later tests.
  void TearDown() override { transferListener = TransferListener{}; }
};

TEST_F(TransferListenerTest, ProgressGoesToTheListenerWithItsKind) {
  using Callback = int (*)(void*, int64_t, int64_t, int64_t, int64_t);
  const struct {
    const char* name;
    Callback callback;
    TransferKind kind;
  } callbacks[] = {{"page", pageProgressCallback, TransferKind::Page},
                   {"download", progressCallback, TransferKind::Download}};
  for (const auto& c : callbacks) {
    transferListener = TransferListener{};
    // With no mayGoOn set, both callbacks return 0 and the transfer goes on.
    EXPECT_EQ(c.callback(nullptr, 100, 10, 0, 0), 0) << c.name << ": nobody listens";

    transferListener.mayGoOn = recordAndAnswer;
    answer = true;
    // Only the first pair, total 100 and received 10, reaches the listener; the second pair, 7 and
    // 3, is not passed on.
    EXPECT_EQ(c.callback(nullptr, 100, 10, 7, 3), 0) << c.name;
    EXPECT_EQ(lastReport.kind, c.kind) << c.name;
    EXPECT_EQ(lastReport.total, 100) << c.name;
    EXPECT_EQ(lastReport.received, 10) << c.name;
    answer = false;
    // A false answer becomes a nonzero return, which makes libcurl stop the transfer. A total of 0
    // is still passed through, as the received value of 20 shows.
    EXPECT_NE(c.callback(nullptr, 0, 20, 0, 0), 0) << c.name << ": the listener stops it";
    EXPECT_EQ(lastReport.received, 20) << c.name;
  }
}

TEST_F(TransferListenerTest, StartIsToldOnlyWhenSomeoneListens) {
  // Called while started is still unset; the test only requires that this does not fail.
  notifyTransferStarted(TransferKind::Page, "http://h/");  // nobody: nothing happens
  // Static, so the lambda below can write to them without a capture.
  static std::string heardUrl;
  static TransferKind heardKind = TransferKind::Page;
  transferListener.started = [](TransferKind kind, std::string_view url) {
    heardKind = kind;
    heardUrl = url;
  };
  notifyTransferStarted(TransferKind::Download, "gemini://h/a.bin");
  EXPECT_EQ(heardKind, TransferKind::Download);
  EXPECT_EQ(heardUrl, "gemini://h/a.bin");
}

}  // namespace
}  // namespace velloran
