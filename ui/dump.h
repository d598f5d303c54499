#pragma once

namespace velloran {

// `velloran --dump [--width N] TARGET`: lays TARGET out and prints it with
// its links, without touching the terminal. Returns the exit status.
int runDump(int argc, char** argv);

}  // namespace velloran
