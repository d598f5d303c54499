#pragma once

namespace velloran {

// Shared by the POSIX session and keyboard: the read end of the pipe the
// SIGWINCH handler writes a byte to, or -1 before the first session.
int resizeNotificationDescriptor();
// True between beginTerminalSession and endTerminalSession.
bool terminalSessionActive();

}  // namespace velloran
