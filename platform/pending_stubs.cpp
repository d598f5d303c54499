// Placeholders until the terminal layer lands.
#include <cstdio>

#include "platform/terminal.h"

namespace velloran {

int readKey() { return 3; }
bool keyWaiting() { return false; }
bool consoleSize(int& columns, int& rows) {
  columns = 80;
  rows = 25;
  return false;
}
void writeOutput(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

}  // namespace velloran
