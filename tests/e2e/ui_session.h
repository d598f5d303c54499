#pragma once

// The browser on pages of its own, in a pseudo-terminal: a fresh working
// directory with the given files, the program started there, and a few
// questions about what the screen shows.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/e2e/pty_harness.h"

namespace velloran::e2e {

using Files = std::vector<std::pair<std::string, std::string>>;

class Browser {
 public:
  // Writes `files` into a fresh directory and starts the program there with
  // `args`, and waits until the first frame has been drawn.
  Browser(const Files& files, std::vector<std::string> args, int rows = 25, int columns = 80);

  PtySession& pty() { return *session_; }
  void send(std::string_view keys) { session_->send(keys); }
  // Sends the keys and waits until the program has answered them: first for
  // some output, then for a pause. Keys that make the program write nothing
  // say so, and only wait for the pause.
  enum class Answer { Output, Nothing };
  void press(std::string_view keys, Answer answer = Answer::Output);
  std::string row(int index) const { return session_->rowText(index); }
  bool waitForRow(int index, std::string_view text);
  bool waitForText(std::string_view text) { return session_->waitForText(text); }

  // Drawn as a link (underlined, not inverse) / in inverse colours, over
  // `length` cells from (row, column).
  bool underlined(int row, int column, int length) const;
  bool inverse(int row, int column, int length) const;
  // Whether any cell of the screen is drawn in inverse colours.
  bool anyInverse() const;

  std::string file(const std::string& name) const;
  bool fileExists(const std::string& name) const;
  const std::string& directory() const { return directory_.path(); }

 private:
  TempDirectory directory_;
  std::optional<PtySession> session_;
};

// A page of `count` lines "Line 00", "Line 01", ...
std::string numberedLines(int from, int count);

}  // namespace velloran::e2e
