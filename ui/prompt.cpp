// The one-line editor on the top row: "/" searches, ":" runs a command,
// anything else is a URL or a file to open.
#include "ui/prompt.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/terminal_text.h"
#include "core/utf8.h"
#include "net/response.h"
#include "net/url.h"
#include "platform/key_codes.h"
#include "platform/terminal.h"
#include "ui/commands.h"
#include "ui/find.h"
#include "ui/key_loop.h"
#include "ui/navigation.h"
#include "ui/render.h"
#include "ui/ui_state.h"

namespace velloran {
namespace {

// Typed keys are taken while the text, the leading "/" or ":" included, is
// shorter than this.
constexpr uint64_t kTypingLimit = 80;

constexpr std::string_view kEraseLine = "\x1b[2K";
constexpr std::string_view kShowCursor = "\x1b[?25h";
constexpr std::string_view kHideCursor = "\x1b[?25l";

void flushOutput() {
  writeOutput(outputBuffer);
  outputBuffer.clear();
}

void closePrompt() {
  writeOutput(kHideCursor);
  promptText.clear();
  promptActive = false;
  redrawPending = true;
}

void removeLastCharacter() {
  uint64_t length = promptText.length;
  while (length > 0 && (static_cast<unsigned char>(promptText.buffer[length - 1]) & 0xC0) == 0x80)
    --length;
  if (length > 0) --length;
  promptText.length = length;
  promptText.buffer[length] = '\0';
}

// The characters the top row shows, one a column. A character in the last
// column leaves the cursor there; only one more would wrap, and the line
// is then drawn again from its end instead.
uint64_t rowCapacity() { return static_cast<uint64_t>(std::max(screenArea.w + 1, 1)); }

uint64_t characterCount() { return utf8Length(promptText.buffer, promptText.length); }

// A text wider than the row shows its end, where the typing happens.
void appendPromptLine(std::string& out) {
  const char* p = promptText.buffer;
  const char* end = p + promptText.length;
  for (uint64_t hidden = characterCount(); hidden > rowCapacity() && p < end; --hidden) {
    char32_t skipped = 0;
    p = utf8Decode(p, end, &skipped);
  }
  appendVisibleText(std::string_view(p, static_cast<size_t>(end - p)), out);
}

void redrawLine() {
  outputBuffer += kEraseLine;
  moveCursor(0);
  appendPromptLine(outputBuffer);
  flushOutput();
}

// Keys that edit nothing: Ctrl+U, Ctrl+A, Ctrl+W, Tab and the like.
bool isControlKey(int key) { return key < 0x20 || key == 0x7F; }

// A scheme before "://" that velloran does not speak.
bool hasUnknownScheme(const std::string& text) {
  const size_t separator = text.find("://");
  if (separator == std::string::npos || separator == 0) return false;
  for (size_t i = 0; i < separator; ++i) {
    const char c = text[i];
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
      return false;
  }
  return true;
}

void reportOnStatusRow(const std::string& message) {
  showStatusMessage(message);
  redrawPending = true;
}

// A path is opened when something exists there. A path the file system
// cannot examine goes to openFile as well, whose page then says so.
bool namesFileSystemEntry(const std::string& text) {
  std::error_code error;
  const bool exists = std::filesystem::exists(std::filesystem::path(text), error);
  return exists || error;
}

void submit() {
  const std::string text(promptText.view());
  if (text.empty()) return;
  if (text[0] == '/') {
    findNext(std::string_view(text).substr(1), false);
  } else if (text[0] == ':') {
    runCommand(std::string_view(text).substr(1));
  } else if (hasKnownScheme(text)) {
    openUrl(text);
    titlePending = true;
  } else if (hasUnknownScheme(text)) {
    reportOnStatusRow("Unknown scheme: " + text.substr(0, text.find("://") + 3) +
                      " (known: gemini, https, http, gopher, gophers)");
  } else if (namesFileSystemEntry(text)) {
    const std::string why = whyFileCannotOpen(text);
    if (!why.empty()) return reportOnStatusRow(why);
    openFile(text);
    titlePending = true;
  } else {
    reportOnStatusRow("No such file: " + text);
  }
}

}  // namespace

void openPrompt() {
  // A frame held back while keys were waiting comes first: drawn later, it
  // would cover the prompt line.
  doPendingWork();
  moveCursor(0);
  outputBuffer += kEraseLine;
  appendPromptLine(outputBuffer);
  outputBuffer += kShowCursor;
  flushOutput();
  promptActive = true;
}

void handlePromptInput(int key) {
  if (key == kKeyBackspace) {
    if (promptText.length > 0) {
      removeLastCharacter();
      redrawLine();
    }
  } else if (key == kKeyEnter) {
    // The prompt closes even when the action fails, so keys do not keep
    // going to a line that is no longer drawn.
    try {
      submit();
    } catch (...) {
      closePrompt();
      throw;
    }
    closePrompt();
  } else if (key == kKeyEscape) {
    closePrompt();
  } else if (key == kFunctionKeyPrefix || key == kExtendedKeyPrefix) {
    readKey();  // the key's second value: function keys do nothing here
  } else if (key > 0 && key <= 0xFF && !isControlKey(key) && promptText.length < kTypingLimit) {
    promptText.append(static_cast<char>(key));
    if (key < 0x80 && characterCount() <= rowCapacity()) {
      std::string echo;
      appendVisibleCodePoint(static_cast<char32_t>(key), echo);
      writeOutput(echo);
    } else {
      // Part of a UTF-8 character, which may be a C1 control (U+0080 to
      // U+009F) that the terminal would obey: echoed byte by byte it would
      // reach the terminal whole, so the line is drawn again from the text,
      // where controls show as U+FFFD.
      redrawLine();
    }
  }
  doPendingWork();
}

void handlePromptKey() { handlePromptInput(readKey()); }

}  // namespace velloran
