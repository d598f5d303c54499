#pragma once

namespace velloran {

// What each system's keyboard file provides; platform/key_source.cpp puts
// the tests' stand-in keyboard in front of it.
int systemReadKey(bool wakeOnResize);
bool systemKeyWaiting();
int systemTakeWaitingKey(int first, int second);

}  // namespace velloran
