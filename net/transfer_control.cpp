#include "net/transfer_control.h"

#include <type_traits>

#include "core/terminal_text.h"
#include "net/network_start.h"
#include "platform/key_codes.h"
#include "platform/terminal.h"
#include "ui/render.h"
#include "ui/ui_state.h"

namespace velloran {

TransferLimits transferLimits;
bool (*cancelRequested)() = escapeKeyPressed;
bool pageLoadFeedback = false;
CURL* (*createCurlHandle)() = newCurlHandle;

bool escapeKeyPressed() { return keyWaiting() && readKey() == kKeyEscape; }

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

void showLoadingLine(std::string_view url) {
  outputBuffer.clear();
  moveCursor(screenArea.h);
  outputBuffer += "\x1b[2K\x1b[47m\x1b[30m";
  outputBuffer += loadingLine(url, screenArea.w);
  outputBuffer += "\x1b[40m\x1b[37m";
  writeOutput(outputBuffer);
  outputBuffer.clear();
}

// The progress callbacks are written with int64_t and handed to libcurl.
static_assert(std::is_same_v<curl_off_t, int64_t>);

int pageProgressCallback(void*, int64_t, int64_t, int64_t, int64_t) {
  return pageLoadFeedback && cancelRequested() ? 1 : 0;
}

void applyTransferLimits(CURL* handle) {
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, transferLimits.connectSeconds);
  // Less than one byte a second over the idle period counts as a stall.
  curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, transferLimits.idleSeconds);
}

}  // namespace velloran
