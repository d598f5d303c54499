// The one-line editor on the top row: "/" searches, ":" runs a command,
// anything else is a URL or a file to open.
#include "ui/prompt.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/char_width.h"
#include "core/file_path.h"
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
#include "ui/server_prompt.h"
#include "ui/ui_state.h"

namespace velloran {
namespace {

// Typed keys are taken while the text, the leading "/" or ":" included, is
// shorter than this.
constexpr uint64_t kTypingLimit = 80;

// An answer to a server may fill its request, whose limit the answer
// checks when it is sent: the typing limit is the text's own capacity.
uint64_t typingLimit() {
  const ServerQuestion q = serverPrompt.question;
  return q == ServerQuestion::Input || q == ServerQuestion::SensitiveInput ? kPromptTextCapacity - 1
                                                                           : kTypingLimit;
}

bool answersServer() { return serverPrompt.question != ServerQuestion::None; }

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
  endServerPrompt();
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

// The prompt's row is the top one, where the terminal's last column can be
// written without scrolling anything, so the row is as wide as the terminal.
int64_t rowColumns() { return std::max(screenArea.w + 1, 1); }

// The end of the text that fits on the row, counted in columns, so that a
// long text (a pre-filled address, wide characters) never wraps and the
// cursor after it stays on the row. Marks that belonged to a character left
// out go with it.
std::string_view visibleTail(std::string_view text) {
  const int64_t room = rowColumns();
  int64_t width = textWidth(text);
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    char32_t c;
    const char* next = utf8Decode(p, end, &c);
    const int w = charWidth(c);
    if (width <= room && (w > 0 || p == text.data())) break;
    width -= w;
    p = next;
  }
  return text.substr(static_cast<size_t>(p - text.data()));
}

// Sensitive input shows a star for each character.
void appendPromptLine() {
  if (serverPrompt.question == ServerQuestion::SensitiveInput)
    appendPromptShown(promptText.view(), static_cast<size_t>(rowColumns()), outputBuffer);
  else
    appendVisibleText(visibleTail(promptText.view()), outputBuffer);
}

void redrawLine() {
  outputBuffer += kEraseLine;
  moveCursor(0);
  appendPromptLine();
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
  const bool exists = std::filesystem::exists(pathFromUtf8(text), error);
  return exists || error;
}

// False when the prompt stays open.
bool submit() {
  const std::string text(promptText.view());
  if (answersServer()) return answerServerPrompt(text);
  if (text.empty()) return true;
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
    if (!why.empty()) {
      reportOnStatusRow(why);
      return true;
    }
    openFile(text);
    titlePending = true;
  } else {
    reportOnStatusRow("No such file: " + text);
  }
  return true;
}

}  // namespace

void openPrompt() {
  // A frame held back while keys were waiting comes first: drawn later, it
  // would cover the prompt line.
  // Open already, so that the pending work opens no server's prompt.
  promptActive = true;
  doPendingWork();
  moveCursor(0);
  outputBuffer += kEraseLine;
  appendPromptLine();
  if (answersServer()) appendStatusRow(serverPrompt.label, outputBuffer);
  outputBuffer += kShowCursor;
  flushOutput();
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
      if (!submit()) return;
    } catch (...) {
      closePrompt();
      throw;
    }
    closePrompt();
  } else if (key == kKeyEscape) {
    closePrompt();
  } else if (key == kFunctionKeyPrefix || key == kExtendedKeyPrefix) {
    readKey();  // the key's second value: function keys do nothing here
  } else if (key > 0 && key <= 0xFF && !isControlKey(key) && promptText.length < typingLimit()) {
    promptText.append(static_cast<char>(key));
    if (serverPrompt.question != ServerQuestion::SensitiveInput && key < 0x80 &&
        textWidth(promptText.view()) <= rowColumns()) {
      std::string echo;
      appendVisibleCodePoint(static_cast<char32_t>(key), echo);
      writeOutput(echo);
    } else {
      // Part of a UTF-8 character, which may be a C1 control (U+0080 to
      // U+009F) that the terminal would obey: echoed byte by byte it would
      // reach the terminal whole, so the line is drawn again from the text,
      // where controls show as U+FFFD. A text wider than the row is drawn
      // again too, from its end.
      redrawLine();
    }
  }
  doPendingWork();
}

void handlePromptKey() { handlePromptInput(readKey()); }

}  // namespace velloran
