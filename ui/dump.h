#pragma once

#include <string>

#include "document/flat_document.h"

namespace velloran {

// `velloran --dump [--width N] TARGET`: lays TARGET out and prints it with
// its links, without touching the terminal. Returns the exit status.
int runDump(int argc, char** argv);

// What dump mode prints for a laid-out document: its text as UTF-8, then,
// when it has links, an empty line and one "[N] URL" line per link.
std::string formatDump(const FlatDocument& doc);

}  // namespace velloran
