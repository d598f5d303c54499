// The key decoder on any byte stream a terminal (or a paste) may send,
// with the escape timeout at any point: it never yields more than two
// values per event, never a value a console could not return, always
// pairs a prefix with its code, and lets Ctrl+C through at once.
//
// Input: the bytes as typed; the pair 0xFF 0xFF stands for the escape
// timeout running out (a lone 0xFF is the byte itself).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/key_decoder.h"

using namespace velloran;

namespace {

// A prefix value must be followed by its code in the same event.
void check(const DecodedKeys& keys, bool ctrlCSent) {
  if (keys.count < 0 || keys.count > 2) std::abort();
  for (int i = 0; i < keys.count; ++i) {
    const int value = keys.values[i];
    if (value < 0 || value > 255) std::abort();
  }
  if (keys.count > 0 && keys.values[0] == kFunctionKeyPrefix) {
    if (keys.count != 2 || keys.values[1] < kKeyF1 || keys.values[1] > kKeyF10) std::abort();
  }
  if (ctrlCSent && (keys.count == 0 || keys.values[keys.count - 1] != kKeyCtrlC)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KeyDecoder decoder;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0xFF && i + 1 < size && data[i + 1] == 0xFF) {
      ++i;
      check(decodeTimeout(decoder), false);
      if (sequencePending(decoder)) std::abort();
      continue;
    }
    check(decodeByte(decoder, data[i]), data[i] == kKeyCtrlC);
    if (decoder.length < 0 || decoder.length > KeyDecoder::kMaxSequence) std::abort();
  }
  check(decodeTimeout(decoder), false);
  if (sequencePending(decoder)) std::abort();
  return 0;
}
