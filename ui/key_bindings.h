#pragma once

namespace velloran {

// The three key tables. Each action changes the UI state and sets the
// pending flags; none of them draws.

// A plain key value. The prefixes kFunctionKeyPrefix and
// kExtendedKeyPrefix read their code with readKey and go on to the
// matching table.
void actOnPlainKey(int key);
// The code that followed kFunctionKeyPrefix.
void actOnFunctionKey(int code);
// The code that followed kExtendedKeyPrefix.
void actOnExtendedKey(int code);

// Takes the terminal's size into viewport and screenArea (w = columns - 1,
// h = rows - 1) and sets relayoutPending. False, with the sizes unchanged,
// when the terminal does not tell its size.
bool takeConsoleSize();

}  // namespace velloran
