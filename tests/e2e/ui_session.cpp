/*
 * Sets up each test's browser: writes the given files into a temporary directory, starts the
 * program there in a pseudo-terminal, and answers questions about rows, cells and files. press and
 * waitForRow use the session's waitFor and settle so that a test reads the screen only after the
 * program has finished drawing.
 */
#include "tests/e2e/ui_session.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace velloran::e2e {

Browser::Browser(const Files& files, std::vector<std::string> args, int rows, int columns) {
  for (const auto& [name, content] : files) {
    const std::filesystem::path path = std::filesystem::path(directory_.path()) / name;
    // Creating the parent directories lets a file name contain subdirectories.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
  }
  PtyOptions options;
  options.args = std::move(args);
  options.rows = rows;
  options.columns = columns;
  options.workingDirectory = directory_.path();
  // directory_ is declared before session_, so the files exist before the program starts and the
  // directory outlives the session.
  session_.emplace(options);
  // The switch to the alternate screen marks that the program has started.
  if (!session_->waitFor([&] { return session_->altScreen(); }))
    throw std::runtime_error("the browser did not start");
  session_->settle(300ms);  // the first frame comes without a key
}

void Browser::press(std::string_view keys, Answer answer) {
  // The output size is taken before sending, so only output caused by these keys ends the wait.
  const size_t before = session_->rawOutput().size();
  session_->send(keys);
  // A loaded machine (or the sanitizer build) may take a while to answer.
  if (answer == Answer::Output)
    session_->waitFor([&] { return session_->rawOutput().size() > before; });
  // When no output is expected there is nothing to wait on, so the pause is longer.
  session_->settle(answer == Answer::Output ? 250ms : 400ms);
}

bool Browser::waitForRow(int index, std::string_view text) {
  return session_->waitFor([&] { return session_->rowText(index) == text; });
}

bool Browser::underlined(int row, int column, int length) const {
  for (int c = column; c < column + length; ++c) {
    const CellInfo cell = session_->cell(row, c);
    // A cell with background 7 is drawn as selected, not as a plain link.
    if (!cell.underline || cell.background == 7) return false;
  }
  return true;
}

// Inverse means background 7 with foreground 0 on every cell; a length of 0 gives true.
bool Browser::inverse(int row, int column, int length) const {
  for (int c = column; c < column + length; ++c) {
    const CellInfo cell = session_->cell(row, c);
    if (cell.background != 7 || cell.foreground != 0) return false;
  }
  return true;
}

// Only the background is checked here, so any cell with background 7 counts.
bool Browser::anyInverse() const {
  for (int r = 0; r < session_->rows(); ++r)
    for (int c = 0; c < session_->columns(); ++c)
      if (session_->cell(r, c).background == 7) return true;
  return false;
}

std::string Browser::file(const std::string& name) const {
  std::ifstream in(std::filesystem::path(directory_.path()) / name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Browser::fileExists(const std::string& name) const {
  return std::filesystem::exists(std::filesystem::path(directory_.path()) / name);
}

std::string numberedLines(int from, int count) {
  std::string out;
  for (int i = from; i < from + count; ++i) {
    out += "Line ";
    if (i < 10) out += '0';
    out += std::to_string(i) + "\n";
  }
  return out;
}

}  // namespace velloran::e2e
