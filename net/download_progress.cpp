/*
 * Draws a one-line progress bar at the bottom of the screen while libcurl reports a download.
 * Redraws come at most about once a second, timed in whole seconds, and the last draw time and
 * spinner step carry over from one download to the next.
 */
#include <cstdint>
#include <ctime>
#include <string>

#include "net/download.h"
#include "net/transfer_control.h"
#include "platform/terminal.h"
#include "ui/render.h"
#include "ui/ui_state.h"

namespace velloran {

namespace {

constexpr std::string_view kSpinner[] = {"-", "\\", "|", "/"};
constexpr uint32_t kRedrawMilliseconds = 1000;

// Carried over from one download to the next.
int32_t lastDrawn = 0;
int32_t spinnerCounter = 0;

}  // namespace

// Example: 512 of 2048 bytes shows "25%" before the byte count; a total of 0 or -1 (unknown) shows
// the count alone.
std::string progressLine(int32_t spinner, int64_t total, int64_t received) {
  std::string line = "\x1b[2K\x1b[47m\x1b[30m";
  line += kSpinner[spinner % 4];
  if (received >= 0 && total > 0) {
    const auto percent =
        static_cast<int64_t>(static_cast<float>(received) / static_cast<float>(total) * 100.0f);
    line += " " + std::to_string(percent) + "%";
  }
  line += " " + std::to_string(received);
  line += "\x1b[40m\x1b[37m";
  return line;
}

// Cancellation is reported on every call, drawn or not; a nonzero return asks libcurl to abort.
int progressCallback(void*, int64_t total, int64_t received, int64_t, int64_t) {
  const bool cancel = cancelRequested();
  const auto elapsed =
      static_cast<int64_t>(std::difftime(std::time(nullptr), static_cast<time_t>(startTime))) *
      1000;
  // A negative difference, as when an earlier download left lastDrawn higher, wraps to a large
  // unsigned value and forces a draw.
  if (static_cast<uint32_t>(elapsed - lastDrawn) < kRedrawMilliseconds) return cancel ? 1 : 0;
  ++spinnerCounter;
  lastDrawn = static_cast<int32_t>(elapsed);
  outputBuffer.clear();
  moveCursor(screenArea.h);
  outputBuffer += progressLine(spinnerCounter, total, received);
  writeOutput(outputBuffer);
  outputBuffer.clear();
  return cancel ? 1 : 0;
}

}  // namespace velloran
