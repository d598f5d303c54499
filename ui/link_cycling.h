#pragma once

namespace velloran {

void selectNextLink();
void selectPreviousLink();

}  // namespace velloran
