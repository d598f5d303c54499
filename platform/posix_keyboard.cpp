// Reading keys on POSIX: bytes from standard input through the key
// decoder, with the escape timeout and the resize wake-up.
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/key_decoder.h"
#include "platform/key_queue.h"
#include "platform/posix_session.h"
#include "platform/system_keyboard.h"
#include "platform/terminal.h"

namespace velloran {

namespace {

using Clock = std::chrono::steady_clock;

enum class WakeOnResize { No, Yes };

KeyDecoder decoder;
KeyQueue queue;
Clock::time_point lastByteTime;

void enqueue(const DecodedKeys& keys) {
  for (int value : keys) pushKey(queue, value);
}

// The terminal hung up, or there never was one: no key will ever come, so
// waiting would hang or spin. Leave the way a termination signal does.
[[noreturn]] void inputLost() {
  std::fputs("velloran: the terminal closed, quitting\n", stderr);
  std::exit(EXIT_FAILURE);
}

// False when standard input has ended. Inside a session that means the
// terminal is gone, and the program leaves at once.
bool readAvailableBytes() {
  // Never more than the queue can take, two values per byte.
  std::array<unsigned char, 64> bytes;
  size_t room = static_cast<size_t>(roomLeft(queue)) / 2;
  if (room == 0) return true;
  ssize_t got = read(STDIN_FILENO, bytes.data(), std::min(room, bytes.size()));
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) return true;
  if (got <= 0) {
    if (terminalSessionActive()) inputLost();
    return false;
  }
  for (ssize_t i = 0; i < got; ++i) enqueue(decodeByte(decoder, bytes[i]));
  lastByteTime = Clock::now();
  return true;
}

// Milliseconds left before an unfinished sequence times out; -1 when none
// is pending.
int escapeWaitMs() {
  if (!sequencePending(decoder)) return -1;
  auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - lastByteTime);
  return std::max(0, kEscapeTimeoutMs - static_cast<int>(waited.count()));
}

bool takeResizeNote() {
  int descriptor = resizeNotificationDescriptor();
  if (descriptor < 0) return false;
  bool noted = false;
  char notes[16];
  while (read(descriptor, notes, sizeof notes) > 0) noted = true;
  return noted;
}

int nextKey(WakeOnResize wake) {
  while (queue.count == 0) {
    if (wake == WakeOnResize::Yes && takeResizeNote()) return kResizeEvent;
    std::array<pollfd, 2> watched{
        {{STDIN_FILENO, POLLIN, 0}, {resizeNotificationDescriptor(), POLLIN, 0}}};
    int ready = poll(watched.data(), wake == WakeOnResize::Yes ? 2 : 1, escapeWaitMs());
    if (ready < 0 && errno != EINTR) inputLost();
    if (ready == 0) enqueue(decodeTimeout(decoder));
    if (ready > 0 && watched[0].revents != 0 && !readAvailableBytes()) inputLost();
  }
  return popKey(queue);
}

}  // namespace

int systemReadKey(bool wakeOnResize) {
  return nextKey(wakeOnResize ? WakeOnResize::Yes : WakeOnResize::No);
}

int systemTakeWaitingKey(int first, int second) {
  systemKeyWaiting();  // reads what the terminal has
  // A lone Esc behind other keys is told from a sequence by its timeout too.
  if (escapeWaitMs() == 0) enqueue(decodeTimeout(decoder));
  return takeKey(queue, first, second);
}

bool systemKeyWaiting() {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  while (queue.count == 0 && poll(&input, 1, 0) > 0) {
    if (!readAvailableBytes()) break;  // no terminal: nothing is waiting
  }
  if (queue.count == 0 && escapeWaitMs() == 0) enqueue(decodeTimeout(decoder));
  return queue.count > 0;
}

}  // namespace velloran
