/*
 * A byte-at-a-time state machine: Ground passes plain bytes through, ESC moves to Escape, and "["
 * or "O" after it moves to Sequence, where bytes collect in `sequence` until a final byte closes
 * them and finishSequence looks them up in kSequenceKeys. For example, ESC, "[", "A" gives
 * kExtendedKeyPrefix then kKeyUp (224, 72). Every path ends back in Ground through reset, and
 * decodeTimeout settles a sequence that stops half-way.
 */
#include "platform/key_decoder.h"

#include <string_view>

namespace velloran {

namespace {

constexpr unsigned char kEsc = 0x1B;
constexpr unsigned char kDel = 0x7F;

struct SequenceKey {
  std::string_view sequence;  // the bytes after ESC
  int prefix;
  int code;
};

constexpr int kExt = kExtendedKeyPrefix;
constexpr int kFn = kFunctionKeyPrefix;

// xterm, VT220 and the Linux console; sequences with modifier parameters
// ("[1;5A") are not listed and so are swallowed.
constexpr SequenceKey kSequenceKeys[] = {
    {"[A", kExt, kKeyUp},      {"[B", kExt, kKeyDown},    {"[C", kExt, kKeyRight},
    {"[D", kExt, kKeyLeft},    {"OA", kExt, kKeyUp},      {"OB", kExt, kKeyDown},
    {"OC", kExt, kKeyRight},   {"OD", kExt, kKeyLeft},    {"[H", kExt, kKeyHome},
    {"[1~", kExt, kKeyHome},   {"[7~", kExt, kKeyHome},   {"OH", kExt, kKeyHome},
    {"[F", kExt, kKeyEnd},     {"[4~", kExt, kKeyEnd},    {"[8~", kExt, kKeyEnd},
    {"OF", kExt, kKeyEnd},     {"[5~", kExt, kKeyPageUp}, {"[6~", kExt, kKeyPageDown},
    {"[2~", kExt, kKeyInsert}, {"[3~", kExt, kKeyDelete}, {"OP", kFn, kKeyF1},
    {"OQ", kFn, kKeyF2},       {"OR", kFn, kKeyF3},       {"OS", kFn, kKeyF4},
    {"[11~", kFn, kKeyF1},     {"[12~", kFn, kKeyF2},     {"[13~", kFn, kKeyF3},
    {"[14~", kFn, kKeyF4},     {"[[A", kFn, kKeyF1},      {"[[B", kFn, kKeyF2},
    {"[[C", kFn, kKeyF3},      {"[[D", kFn, kKeyF4},      {"[[E", kFn, kKeyF5},
    {"[15~", kFn, kKeyF5},     {"[17~", kFn, kKeyF6},     {"[18~", kFn, kKeyF7},
    {"[19~", kFn, kKeyF8},     {"[20~", kFn, kKeyF9},     {"[21~", kFn, kKeyF10},
};

// There is no bounds check here: each path through decodeByte or decodeTimeout pushes at most two
// values, the size of DecodedKeys, and any new push must keep to that.
void push(DecodedKeys& keys, int value) { keys.values[keys.count++] = value; }

void reset(KeyDecoder& decoder) {
  decoder.state = KeyDecoder::State::Ground;
  decoder.length = 0;
  decoder.overflowed = false;
}

// Bytes past kMaxSequence are dropped, but the sequence still runs to its final byte. The
// overflowed flag then makes finishSequence match nothing, so a too-long sequence is swallowed
// whole.
void append(KeyDecoder& decoder, unsigned char byte) {
  if (decoder.length == KeyDecoder::kMaxSequence) {
    decoder.overflowed = true;
    return;
  }
  decoder.sequence[decoder.length++] = static_cast<char>(byte);
}

void decodeGround(KeyDecoder& decoder, unsigned char byte, DecodedKeys& keys) {
  if (byte == kEsc) {
    decoder.state = KeyDecoder::State::Escape;
  } else if (byte == kDel) {
    push(keys, kKeyBackspace);
  } else if (byte != 0) {
    push(keys, byte);
  }
}

void finishSequence(KeyDecoder& decoder, DecodedKeys& keys) {
  if (!decoder.overflowed) {
    std::string_view sequence(decoder.sequence.data(), decoder.length);
    for (const SequenceKey& key : kSequenceKeys) {
      if (key.sequence == sequence) {
        push(keys, key.prefix);
        push(keys, key.code);
        break;
      }
    }
  }
  reset(decoder);
}

bool isFinalByte(unsigned char byte) { return byte >= 0x40 && byte <= 0x7E; }
// Parameter and intermediate bytes of a control sequence.
bool isInnerByte(unsigned char byte) { return byte >= 0x20 && byte <= 0x3F; }

void decodeSequence(KeyDecoder& decoder, unsigned char byte, DecodedKeys& keys) {
  // The Linux console's "[[" form takes exactly one more byte.
  bool linuxFunctionKey = decoder.length == 2 && decoder.sequence[1] == '[';
  // This is tested first because "[" (0x5B) is also a final byte. Without it, ESC [ [ would end as
  // the unknown "[[" instead of starting the Linux console's function-key form.
  bool csiOpening = decoder.length == 1 && decoder.sequence[0] == '[' && byte == '[';
  if (csiOpening) {
    append(decoder, byte);
  } else if (isFinalByte(byte) || (linuxFunctionKey && isInnerByte(byte))) {
    append(decoder, byte);
    finishSequence(decoder, keys);
  } else if (isInnerByte(byte) && !linuxFunctionKey) {
    append(decoder, byte);
  } else {
    // Any other byte, such as a control byte, DEL or a byte of 0x80 and up, drops the sequence and
    // is decoded as a fresh key, so ESC [ then Ctrl+C still yields 3.
    reset(decoder);
    decodeGround(decoder, byte, keys);
  }
}

}  // namespace

DecodedKeys decodeByte(KeyDecoder& decoder, unsigned char byte) {
  DecodedKeys keys;
  switch (decoder.state) {
    case KeyDecoder::State::Ground:
      decodeGround(decoder, byte, keys);
      break;
    case KeyDecoder::State::Escape:
      if (byte == '[' || byte == 'O') {
        decoder.state = KeyDecoder::State::Sequence;
        // The "[" or "O" is kept as the first stored byte, as every kSequenceKeys entry begins
        // with it.
        append(decoder, byte);
      } else {
        // Esc followed quickly by an ordinary key (what Alt+key sends).
        push(keys, kKeyEscape);
        reset(decoder);
        decodeGround(decoder, byte, keys);
      }
      break;
    case KeyDecoder::State::Sequence:
      decodeSequence(decoder, byte, keys);
      break;
  }
  return keys;
}

DecodedKeys decodeTimeout(KeyDecoder& decoder) {
  DecodedKeys keys;
  if (decoder.state == KeyDecoder::State::Escape) {
    push(keys, kKeyEscape);
  } else if (decoder.state == KeyDecoder::State::Sequence && decoder.length == 1) {
    // Esc then "[" or "O" typed by hand: give back both keys.
    push(keys, kKeyEscape);
    push(keys, static_cast<unsigned char>(decoder.sequence[0]));
  }
  // A sequence of two or more bytes that times out is dropped without yielding a key.
  reset(decoder);
  return keys;
}

bool sequencePending(const KeyDecoder& decoder) {
  return decoder.state != KeyDecoder::State::Ground;
}

}  // namespace velloran
