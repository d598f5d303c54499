#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string_view>

namespace velloran {

// Sets the console up, runs `start` (opening the page to begin with, so
// that its load shows on screen and can be cancelled), runs the key loop
// until quitRequested, restores the console. Returns 0, or the error code
// of the set-up call that failed (the loop never ran then).
uint32_t runKeyLoop(const std::function<void()>& start = {});

// Does what the last key left pending, in this order: the layout, the
// frame, the title.
void doPendingWork();
// Only the layout part of doPendingWork: the frame and the title wait.
void doPendingLayout();

// An exception that escapes an action must neither end the program nor
// leave the terminal raw: its message is kept, and the loop shows it on
// the bottom row until the next frame.
void keepActionError(std::string_view what);

template <typename Step>
void runGuarded(Step&& step) {
  try {
    step();
  } catch (const std::exception& error) {
    keepActionError(error.what());
  }
}

// Appends to outputBuffer the bottom-row report of the kept error, if any
// ("Error: " and the message in inverse colours, cut to the row's width,
// control characters shown as U+FFFD), and forgets the error. The cursor
// comes back to where it was, so an open prompt line goes on working.
void appendKeptActionError();

}  // namespace velloran
