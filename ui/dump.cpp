// Placeholder until the dump mode lands.
#include "ui/dump.h"

namespace velloran {

int runDump(int, char**) { return 2; }

}  // namespace velloran
