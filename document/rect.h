/*
 * Plain aggregate of four T values, brace-initialized as x, y, w, h.
 */
#pragma once

#include <cstdint>

namespace velloran {

template <typename T>
struct RectT {
  T x;
  T y;
  T w;
  T h;
};

}  // namespace velloran
