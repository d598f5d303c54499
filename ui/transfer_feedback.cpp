#include "ui/transfer_feedback.h"

#include <ctime>

#include "core/terminal_text.h"
#include "net/transfer_control.h"
#include "platform/key_codes.h"
#include "platform/terminal.h"
#include "ui/render.h"
#include "ui/ui_state.h"

namespace velloran {

namespace {

constexpr std::string_view kSpinner[] = {"-", "\\", "|", "/"};
constexpr uint32_t kRedrawMilliseconds = 1000;
// Back to the terminal's own colours, whether light or dark.
constexpr std::string_view kDefaultColours = "\x1b[39m\x1b[49m";

// Carried over from one download to the next.
int32_t lastDrawn = 0;
int32_t spinnerCounter = 0;

void writeBottomRow(const std::string& text) {
  outputBuffer.clear();
  moveCursor(screenArea.h);
  outputBuffer += text;
  writeOutput(outputBuffer);
  outputBuffer.clear();
}

void showLoadingLine(std::string_view url) {
  writeBottomRow("\x1b[2K\x1b[47m\x1b[30m" + loadingLine(url, screenArea.w) +
                 std::string(kDefaultColours));
}

// The spinner turns at most once a wall-clock second.
void showDownloadProgress(int64_t total, int64_t received) {
  const auto elapsed =
      static_cast<int64_t>(std::difftime(std::time(nullptr), static_cast<time_t>(startTime))) *
      1000;
  if (static_cast<uint32_t>(elapsed - lastDrawn) < kRedrawMilliseconds) return;
  ++spinnerCounter;
  lastDrawn = static_cast<int32_t>(elapsed);
  writeBottomRow(progressLine(spinnerCounter, total, received));
}

void transferStarted(TransferKind kind, std::string_view url) {
  // A download's line appears with its first bytes.
  if (kind == TransferKind::Page) showLoadingLine(url);
}

bool transferMayGoOn(TransferKind kind, int64_t total, int64_t received) {
  const bool cancel = cancelRequested();
  if (kind == TransferKind::Download) showDownloadProgress(total, received);
  return !cancel;
}

}  // namespace

bool (*cancelRequested)() = escapeKeyPressed;

// Only the cancel key is taken: the keys typed around it wait, in order,
// for the page that is coming.
bool escapeKeyPressed() { return takeWaitingKey(kKeyEscape, kKeyCtrlC) != -1; }

void installTransferFeedback() { transferListener = {transferStarted, transferMayGoOn}; }

void removeTransferFeedback() { transferListener = {}; }

std::string loadingLine(std::string_view url, int32_t width) {
  std::string line;
  int32_t shown = 0;
  for (char c : std::string_view("Loading ")) {
    if (shown >= width) return line;
    line += c;
    ++shown;
  }
  appendVisibleText(url, line, static_cast<size_t>(width - shown));
  return line;
}

std::string progressLine(int32_t spinner, int64_t total, int64_t received) {
  std::string line = "\x1b[2K\x1b[47m\x1b[30m";
  line += kSpinner[spinner % 4];
  if (received >= 0 && total > 0) {
    const auto percent =
        static_cast<int64_t>(static_cast<float>(received) / static_cast<float>(total) * 100.0f);
    line += " " + std::to_string(percent) + "%";
  }
  line += " " + std::to_string(received);
  line += kDefaultColours;
  return line;
}

}  // namespace velloran
