/*
 * Feeds terminal input to a KeyDecoder one byte at a time and checks the key values it yields:
 * plain and UTF-8 bytes, escape sequences for arrows, Home, End, editing and function keys,
 * sequences split across reads, and the escape timeout. The decoder keeps a partial sequence
 * between calls; decodeTimeout ends it, and sequencePending tells whether one is still waiting.
 * Two more tests check that a NUL yields nothing, and that after each of six partial states one
 * byte or a timeout yields at most two values, each in 0..255.
 */
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velloran {
namespace {

// One read from the terminal, or the escape timeout running out.
constexpr const char* kTimeout = nullptr;

// One case: the reads in order, each a C string fed byte by byte or kTimeout for an expired
// timeout; the expected key values; and whether a sequence is still waiting at the end.
struct DecodeCase {
  const char* name;
  std::vector<const char*> reads;
  std::vector<int> expected;
  bool pendingAfter = false;  // an unfinished sequence still waits
};

constexpr int kExt = kExtendedKeyPrefix;
constexpr int kFn = kFunctionKeyPrefix;

// Bytes go through decodeByte one at a time, so the decoder never sees where one read ends and the
// next begins; only a kTimeout between reads changes the result. A read cannot carry a NUL, since
// the loop stops at the first one.
std::vector<int> decodeReads(KeyDecoder& decoder, const std::vector<const char*>& reads) {
  std::vector<int> keys;
  for (const char* read : reads) {
    DecodedKeys decoded;
    if (read == kTimeout) {
      decoded = decodeTimeout(decoder);
      keys.insert(keys.end(), decoded.begin(), decoded.end());
      continue;
    }
    for (const char* p = read; *p != '\0'; ++p) {
      decoded = decodeByte(decoder, static_cast<unsigned char>(*p));
      keys.insert(keys.end(), decoded.begin(), decoded.end());
    }
  }
  return keys;
}

TEST(KeyDecoder, TurnsTerminalBytesIntoConsoleKeys) {
  // An unknown or modified sequence is consumed up to its final byte and yields nothing. A byte
  // that cannot continue a sequence drops the partial sequence and is then decoded on its own. Esc
  // followed by a byte that starts no sequence yields Escape and then that byte. On a timeout, a
  // bare ESC [ or ESC O gives Escape plus the letter, while ESC [ with a parameter gives nothing.
  const std::vector<DecodeCase> cases = {
      // Plain bytes.
      {"letters", {"jk"}, {'j', 'k'}},
      {"Ctrl+C", {"\x03"}, {kKeyCtrlC}},
      {"Enter is CR", {"\r"}, {kKeyEnter}},
      {"Tab", {"\t"}, {kKeyTab}},
      {"DEL is Backspace", {"\x7f"}, {kKeyBackspace}},
      {"Ctrl+H is Backspace", {"\x08"}, {kKeyBackspace}},
      {"UTF-8 byte by byte", {"\xC3\xA9\xE2\x82\xAC"}, {0xC3, 0xA9, 0xE2, 0x82, 0xAC}},
      {"UTF-8 lead byte 0xE0", {"\xE0\xB8\x81"}, {0xE0, 0xB8, 0x81}},
      // Arrows, both forms.
      {"Up", {"\x1b[A"}, {kExt, kKeyUp}},
      {"Down", {"\x1b[B"}, {kExt, kKeyDown}},
      {"Right", {"\x1b[C"}, {kExt, kKeyRight}},
      {"Left", {"\x1b[D"}, {kExt, kKeyLeft}},
      {"application Up", {"\x1bOA"}, {kExt, kKeyUp}},
      {"application Down", {"\x1bOB"}, {kExt, kKeyDown}},
      {"application Right", {"\x1bOC"}, {kExt, kKeyRight}},
      {"application Left", {"\x1bOD"}, {kExt, kKeyLeft}},
      // Home and End, every form.
      {"Home [H", {"\x1b[H"}, {kExt, kKeyHome}},
      {"Home [1~", {"\x1b[1~"}, {kExt, kKeyHome}},
      {"Home [7~", {"\x1b[7~"}, {kExt, kKeyHome}},
      {"Home OH", {"\x1bOH"}, {kExt, kKeyHome}},
      {"End [F", {"\x1b[F"}, {kExt, kKeyEnd}},
      {"End [4~", {"\x1b[4~"}, {kExt, kKeyEnd}},
      {"End [8~", {"\x1b[8~"}, {kExt, kKeyEnd}},
      {"End OF", {"\x1bOF"}, {kExt, kKeyEnd}},
      {"Page Up", {"\x1b[5~"}, {kExt, kKeyPageUp}},
      {"Page Down", {"\x1b[6~"}, {kExt, kKeyPageDown}},
      {"Insert", {"\x1b[2~"}, {kExt, kKeyInsert}},
      {"Delete", {"\x1b[3~"}, {kExt, kKeyDelete}},
      // Function keys.
      {"F1 OP", {"\x1bOP"}, {kFn, kKeyF1}},
      {"F2 OQ", {"\x1bOQ"}, {kFn, kKeyF2}},
      {"F3 OR", {"\x1bOR"}, {kFn, kKeyF3}},
      {"F4 OS", {"\x1bOS"}, {kFn, kKeyF4}},
      {"F1 [11~", {"\x1b[11~"}, {kFn, kKeyF1}},
      {"F2 [12~", {"\x1b[12~"}, {kFn, kKeyF2}},
      {"F3 [13~", {"\x1b[13~"}, {kFn, kKeyF3}},
      {"F4 [14~", {"\x1b[14~"}, {kFn, kKeyF4}},
      {"F1 Linux console", {"\x1b[[A"}, {kFn, kKeyF1}},
      {"F2 Linux console", {"\x1b[[B"}, {kFn, kKeyF2}},
      {"F3 Linux console", {"\x1b[[C"}, {kFn, kKeyF3}},
      {"F4 Linux console", {"\x1b[[D"}, {kFn, kKeyF4}},
      {"F5 Linux console", {"\x1b[[E"}, {kFn, kKeyF5}},
      {"F5", {"\x1b[15~"}, {kFn, kKeyF5}},
      {"F6", {"\x1b[17~"}, {kFn, kKeyF6}},
      {"F7", {"\x1b[18~"}, {kFn, kKeyF7}},
      {"F8", {"\x1b[19~"}, {kFn, kKeyF8}},
      {"F9", {"\x1b[20~"}, {kFn, kKeyF9}},
      {"F10", {"\x1b[21~"}, {kFn, kKeyF10}},
      // Sequences split across reads.
      {"split after ESC", {"\x1b", "[A"}, {kExt, kKeyUp}},
      {"split after [", {"\x1b[", "B"}, {kExt, kKeyDown}},
      {"split inside parameter", {"\x1b[1", "5~"}, {kFn, kKeyF5}},
      {"split before ~", {"\x1b[15", "~"}, {kFn, kKeyF5}},
      {"split Linux F1", {"\x1b[[", "A"}, {kFn, kKeyF1}},
      {"unfinished waits", {"\x1b[1"}, {}, true},
      {"lone ESC waits", {"\x1b"}, {}, true},
      // The timeout.
      {"lone Esc", {"\x1b", kTimeout}, {kKeyEscape}},
      {"timeout without a sequence", {"a", kTimeout}, {'a'}},
      {"Esc then [ typed by hand", {"\x1b[", kTimeout}, {kKeyEscape, '['}},
      {"Esc then O typed by hand", {"\x1bO", kTimeout}, {kKeyEscape, 'O'}},
      {"unfinished sequence times out", {"\x1b[15", kTimeout}, {}},
      {"Esc, timeout, then a sequence", {"\x1b", kTimeout, "\x1b[A"}, {kKeyEscape, kExt, kKeyUp}},
      // Esc followed quickly by another key.
      {"Esc then letter", {"\x1bj"}, {kKeyEscape, 'j'}},
      {"Esc then DEL", {"\x1b\x7f"}, {kKeyEscape, kKeyBackspace}},
      {"Esc Esc then timeout", {"\x1b\x1b", kTimeout}, {kKeyEscape, kKeyEscape}},
      {"Esc then arrow", {"\x1b\x1b[A"}, {kKeyEscape, kExt, kKeyUp}},
      // Unknown sequences are swallowed whole.
      {"unknown tilde code", {"\x1b[99~x"}, {'x'}},
      {"F11 is not a console key", {"\x1b[23~x"}, {'x'}},
      {"Ctrl+Up with modifier", {"\x1b[1;5Ax"}, {'x'}},
      {"unknown final", {"\x1b[Zx"}, {'x'}},
      {"unknown SS3", {"\x1bOZx"}, {'x'}},
      {"SS3 with modifier", {"\x1bO5Px"}, {'x'}},
      {"unknown Linux console key", {"\x1b[[Zx"}, {'x'}},
      {"long parameter run", {"\x1b[1;2;3;4;5;6;7;8;9;10;11;12;13;14~x"}, {'x'}},
      // A byte that cannot continue a sequence ends it and counts itself.
      {"Ctrl+C inside a sequence", {"\x1b[1\x03"}, {kKeyCtrlC}},
      {"UTF-8 inside a sequence", {"\x1b[\xC3"}, {0xC3}},
      {"ESC inside a sequence", {"\x1b[1\x1b[A"}, {kExt, kKeyUp}},
      {"Ctrl+C after Linux prefix", {"\x1b[[\x03"}, {kKeyCtrlC}},
  };
  // Each case gets a fresh decoder. pendingAfter is checked after the last read, so a case that
  // ends without a timeout can leave a sequence waiting.
  for (const DecodeCase& c : cases) {
    KeyDecoder decoder;
    EXPECT_EQ(decodeReads(decoder, c.reads), c.expected) << c.name;
    EXPECT_EQ(sequencePending(decoder), c.pendingAfter) << c.name;
  }
}

// A NUL yields no key and starts no sequence.
TEST(KeyDecoder, NulByteProducesNoKey) {
  KeyDecoder decoder;
  EXPECT_EQ(decodeByte(decoder, 0).count, 0);
  EXPECT_FALSE(sequencePending(decoder));
}

TEST(KeyDecoder, NeverYieldsMoreThanTwoValuesOrValuesOutsideAByte) {
  // Every two-byte input after every state the decoder can be in.
  const std::vector<std::string> prefixes = {"", "\x1b", "\x1b[", "\x1bO", "\x1b[[", "\x1b[1"};
  for (const std::string& prefix : prefixes) {
    for (int first = 0; first < 256; ++first) {
      KeyDecoder decoder;
      for (char c : prefix) decodeByte(decoder, static_cast<unsigned char>(c));
      // The timeout is decoded after the extra byte too, so even a byte that leaves a sequence
      // waiting is followed by a flush; both results are checked.
      for (DecodedKeys keys :
           {decodeByte(decoder, static_cast<unsigned char>(first)), decodeTimeout(decoder)}) {
        // Two is the widest result seen in the cases: a prefix with its key code, or Escape with
        // the byte that followed it.
        ASSERT_LE(keys.count, 2);
        for (int value : keys) {
          ASSERT_GE(value, 0);
          ASSERT_LE(value, 255);
        }
      }
      EXPECT_FALSE(sequencePending(decoder)) << "a timeout always ends the sequence";
    }
  }
}

}  // namespace
}  // namespace velloran
