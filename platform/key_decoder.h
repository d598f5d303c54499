#pragma once

#include <array>
#include <cstdint>

#include "platform/key_codes.h"

namespace velloran {

// How long the rest of an escape sequence may take to arrive before a
// lone Esc counts as the Esc key.
inline constexpr int kEscapeTimeoutMs = 30;

// Turns the bytes a terminal sends into console key values. Pure: the
// caller hands it bytes and tells it when kEscapeTimeoutMs passed with no
// byte after an unfinished sequence.
//
// Plain bytes pass through unchanged (UTF-8 arrives byte by byte), except
// DEL (127), which becomes kKeyBackspace, and NUL, which is dropped because
// it would read as kFunctionKeyPrefix and eat the following key. Known
// escape sequences become a prefix and a code; unknown ones are swallowed
// whole. A byte that cannot continue a sequence (a control byte, a UTF-8
// byte) ends it unknown and is then decoded on its own, so Ctrl+C always
// gets through.
struct KeyDecoder {
  enum class State : uint8_t { Ground, Escape, Sequence };
  static constexpr int kMaxSequence = 16;

  State state = State::Ground;
  // The bytes after ESC of the sequence being read.
  std::array<char, kMaxSequence> sequence{};
  int length = 0;
  bool overflowed = false;
};

// The key values one event yields: at most two (a prefix and its code, or
// Esc followed by the key that ended a too-short sequence).
struct DecodedKeys {
  std::array<int, 2> values{};
  int count = 0;

  const int* begin() const { return values.data(); }
  const int* end() const { return values.data() + count; }
};

DecodedKeys decodeByte(KeyDecoder& decoder, unsigned char byte);
DecodedKeys decodeTimeout(KeyDecoder& decoder);
// True while an escape sequence is unfinished: the caller waits at most
// kEscapeTimeoutMs for its next byte, then calls decodeTimeout.
bool sequencePending(const KeyDecoder& decoder);

}  // namespace velloran
