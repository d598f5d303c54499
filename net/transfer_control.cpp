#include "net/transfer_control.h"

#include <type_traits>

#include "core/utf8.h"
#include "platform/terminal.h"
#include "ui/render.h"
#include "ui/ui_state.h"

namespace velloran {

namespace {

constexpr int kEscapeKey = 27;
constexpr char32_t kReplacementCharacter = 0xFFFD;

bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

void appendUtf8Bytes(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

TransferLimits transferLimits;
bool (*cancelRequested)() = escapeKeyPressed;
bool pageLoadFeedback = false;
CURL* (*createCurlHandle)() = curl_easy_init;

bool escapeKeyPressed() { return keyWaiting() && readKey() == kEscapeKey; }

std::string loadingLine(std::string_view url, int32_t width) {
  std::string line;
  int32_t shown = 0;
  for (char c : std::string_view("Loading ")) {
    if (shown >= width) return line;
    line += c;
    ++shown;
  }
  const char* p = url.data();
  const char* end = p + url.size();
  while (p < end && shown < width) {
    char32_t c;
    p = utf8Decode(p, end, &c);
    appendUtf8Bytes(isControl(c) ? kReplacementCharacter : c, line);
    ++shown;
  }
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
