#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velloran {

// What the user sees and does while a transfer runs, as long as the key
// loop owns the terminal: "Loading" and the URL on the bottom row when a
// page load begins, a spinner with the byte count for a download, Esc to
// stop either.

// Makes the transfers report here; the key loop calls these around its run,
// so that dump mode, whose output is the page itself, stays silent.
void installTransferFeedback();
void removeTransferFeedback();

// Asked during every transfer while installed; true stops it. The default
// answers true when Esc or Ctrl+C is among the waiting keys, and leaves the
// other keys waiting. Tests replace it,
// since no key can be pressed in a unit test.
extern bool (*cancelRequested)();
bool escapeKeyPressed();

// The bottom-row text for a page being loaded: the URL with control
// characters shown as U+FFFD (a URL may carry escape sequences), cut to
// `width` characters.
std::string loadingLine(std::string_view url, int32_t width);

// The download line after the cursor move: spinner, percentage when the
// total is known, byte count.
std::string progressLine(int32_t spinner, int64_t total, int64_t received);

}  // namespace velloran
