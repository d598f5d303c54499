#include "ui/key_loop.h"

#include <algorithm>
#include <optional>
#include <string>

#include "core/terminal_text.h"
#include "net/response.h"
#include "platform/terminal.h"
#include "ui/key_bindings.h"
#include "ui/prompt.h"
#include "ui/relayout.h"
#include "ui/render.h"
#include "ui/server_prompt.h"
#include "ui/transfer_feedback.h"
#include "ui/ui_state.h"

namespace velloran {

namespace {

std::optional<std::string> keptError;

// ESC 7 and ESC 8 (DECSC, DECRC): the error row must not move the cursor
// of an open prompt line.
constexpr std::string_view kSaveCursor = "\x1b\x37";
constexpr std::string_view kRestoreCursor = "\x1b\x38";

uint32_t setUpConsole() {
  if (int error = beginTerminalSession()) return static_cast<uint32_t>(error);
  setConsoleOutputCodePage(kUtf8CodePage);
  // Without a size from the terminal the loop still runs, at 80x25.
  int columns = 0;
  int rows = 0;
  consoleSize(columns, rows);
  viewport.w = screenArea.w = columns - 1;
  viewport.h = screenArea.h = rows - 1;

  outputBuffer += "\x1b[?1049h";  // alternate screen
  outputBuffer += kSaveTitle;
  outputBuffer += "\x1b]0;Browser\x1b\\";
  outputBuffer += "\x1b[2J";
  moveCursor(0);
  outputBuffer += "\x1b[?25l";  // hide the cursor
  writeOutput(outputBuffer);
  outputBuffer.clear();
  installTransferFeedback();
  return 0;
}

void restoreConsole() {
  // The cursor is shown again too: the main screen does not bring it back.
  removeTransferFeedback();
  writeOutput("\x1b[?1049l\x1b[?25h");
  writeOutput(kRestoreTitle);
  endTerminalSession();
}

void readAndActOnKey() {
  int key = readKeyOrResize();
  if (key == kResizeEvent) {
    // As F5 does to the sizes, without the reload.
    takeConsoleSize();
    redrawPending = true;
    return;
  }
  actOnPlainKey(key);
}

void showKeptActionError() {
  if (!keptError) return;
  // Whatever an interrupted update left in the buffer is half a frame.
  outputBuffer.clear();
  appendKeptActionError();
  writeOutput(outputBuffer);
  outputBuffer.clear();
}

// The message as one terminal row of at most `width` characters.
void appendRowText(std::string_view text, int width, std::string& out) {
  appendVisibleText(text, out, static_cast<size_t>(std::max(width, 0)));
}

}  // namespace

uint32_t runKeyLoop(const std::function<void()>& start) {
  if (uint32_t error = setUpConsole()) return error;
  if (start) runGuarded(start);
  // The page opened at start is drawn before any key.
  runGuarded(doPendingWork);
  showKeptActionError();  // from opening the first page
  while (!quitRequested) {
    runGuarded(promptActive ? handlePromptKey : readAndActOnKey);
    if (!quitRequested && keyWaiting()) {
      // A held key or a pasted burst: the next key may need the new layout
      // (its links, its lines), but a frame would be drawn over at once.
      runGuarded(doPendingLayout);
      continue;
    }
    runGuarded(doPendingWork);
    showKeptActionError();
  }
  restoreConsole();
  return 0;
}

void keepActionError(std::string_view what) { keptError = std::string(what); }

void appendKeptActionError() {
  if (!keptError) return;
  constexpr std::string_view kLabel = "Error: ";
  // The last column stays empty: writing it could scroll the screen.
  int width = screenArea.w;
  outputBuffer += kSaveCursor;
  moveCursor(screenArea.h + 1);
  outputBuffer += "\x1b[2K\x1b[7m";
  appendRowText(kLabel, width, outputBuffer);
  appendRowText(*keptError, width - static_cast<int>(kLabel.size()), outputBuffer);
  outputBuffer += "\x1b[0m";
  outputBuffer += kRestoreCursor;
  keptError.reset();
}

void doPendingLayout() {
  if (relayoutPending) relayout();
}

void doPendingWork() {
  if (relayoutPending) relayout();
  if (redrawPending) render();
  if (titlePending) {
    titlePending = false;
    updateTitle();
  }
  // A page that asks something is drawn first, then the question.
  openNoticedServerPrompt();
}

}  // namespace velloran
