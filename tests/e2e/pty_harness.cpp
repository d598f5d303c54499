/*
 * Starts a program on a pseudo-terminal or on pipes and watches what it does. PtySession forks the
 * program onto the pty's slave side and keeps the master side non-blocking. Every wait goes
 * through pump, which reads the master and passes the bytes through feed into a libvterm screen;
 * the static callbacks then record the title, the alternate screen and cursor visibility in the
 * session's fields. send and waitForExit also pump, so a program blocked writing to a full pty can
 * still make progress. runWithoutTerminal is the pipe-based counterpart: it writes standard input
 * once, then collects standard output and error until both close or the deadline passes.
 */
#include "tests/e2e/pty_harness.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include "core/utf8.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <thread>

// The test process's own environment, which execArguments copies into the child's envp.
extern char** environ;

namespace velloran::e2e {

namespace {

using Clock = std::chrono::steady_clock;

// The message includes errno's text, so this must be called right after the failing call, before
// anything else can change errno.
[[noreturn]] void fail(const std::string& what) {
  throw std::runtime_error("pty harness: " + what + ": " + std::strerror(errno));
}

// Milliseconds left until `deadline`, clamped to 0 once it has passed, as the int that poll takes
// for its timeout.
int remainingMs(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return static_cast<int>(std::max<int64_t>(0, left.count()));
}

// A status that is neither an exit nor a kill, such as a stopped child, leaves both flags false,
// code at -1 and signal at 0.
ExitStatus decodeWaitStatus(int status) {
  ExitStatus result;
  if (WIFEXITED(status)) {
    result.exited = true;
    result.code = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.signaled = true;
    result.signal = WTERMSIG(status);
  }
  return result;
}

// argv and envp for execve, built before fork: the child may only make
// async-signal-safe calls.
struct ExecArguments {
  // Owns the text that argv and envp point into.
  std::vector<std::string> strings;
  std::vector<char*> argv;
  std::vector<char*> envp;
};

// The first 1 + args.size() strings become argv and the rest become envp. An inherited entry whose
// name is given in `environment` is skipped, and the given value is appended after the inherited
// ones. For example, with {HOME=/x} given and HOME=/home/u inherited, only HOME=/x is passed.
// TERM=xterm is always appended, which overrides the test's own TERM.
ExecArguments execArguments(const std::string& binary, const std::vector<std::string>& args,
                            std::vector<std::pair<std::string, std::string>> environment) {
  environment.emplace_back("TERM", "xterm");
  ExecArguments exec;
  exec.strings.push_back(binary);
  for (const std::string& arg : args) exec.strings.push_back(arg);
  size_t argumentCount = exec.strings.size();
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string_view text = *entry;
    bool replaced = std::any_of(environment.begin(), environment.end(), [&](const auto& pair) {
      return text.starts_with(pair.first + "=");
    });
    // The terminal's size comes from the pty, not from the test's shell.
    if (!replaced && !text.starts_with("LINES=") && !text.starts_with("COLUMNS=")) {
      exec.strings.emplace_back(text);
    }
  }
  for (const auto& [name, value] : environment) exec.strings.push_back(name + "=" + value);
  // Pointers are taken only after the last push_back, because a reallocation of `strings` would
  // invalidate earlier data() pointers.
  for (size_t i = 0; i < exec.strings.size(); ++i) {
    (i < argumentCount ? exec.argv : exec.envp).push_back(exec.strings[i].data());
  }
  // execve needs both arrays to end with a null pointer.
  exec.argv.push_back(nullptr);
  exec.envp.push_back(nullptr);
  return exec;
}

// In the child, after fork: a clean signal state, no core files in the
// build tree, then the program.
[[noreturn]] void execChild(const ExecArguments& exec, const std::string& directory) {
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  // Signals the parent ignores would stay ignored across execve, so each one is reset to its
  // default; signals whose disposition cannot be changed simply fail here.
  for (int signal = 1; signal < NSIG; ++signal) ::signal(signal, SIG_DFL);
  rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
  // The codes 126 and 127 let the test tell a failed chdir from a failed execve in the ExitStatus.
  if (chdir(directory.c_str()) != 0) _exit(126);
  execve(exec.argv[0], exec.argv.data(), exec.envp.data());
  _exit(127);
}

// Length of the prefix that can go to libvterm now. libvterm 0.1 drops an
// OSC string (the window title) that arrives in two writes, so an
// unterminated one is held back until its terminator comes.
size_t feedableLength(std::string_view bytes) {
  // An OSC string that has grown past 64 KiB without a terminator is passed on anyway, so it is
  // not held back forever.
  constexpr size_t kMaxHeldBack = 1 << 16;
  // A final ESC may open an OSC string or end one.
  size_t length = !bytes.empty() && bytes.back() == '\x1b' ? bytes.size() - 1 : bytes.size();
  // Only the last OSC opening counts. For example, "ab\x1b]0;Ti" returns 2: "ab" is fed and the
  // rest is held. Once "tle\a" arrives, the same opening is found with a BEL after it, and the
  // whole buffer goes through. A lone trailing ESC in "ab\x1b" likewise returns 2.
  size_t start = bytes.substr(0, length).rfind("\x1b]");
  if (start == std::string_view::npos) return length;
  std::string_view rest = bytes.substr(start, length - start);
  bool terminated =
      rest.find('\a') != std::string_view::npos || rest.find("\x1b\\") != std::string_view::npos;
  if (terminated || rest.size() > kMaxHeldBack) return length;
  return start;
}


// Maps a cell colour to the CellInfo convention: -1 for the default colour, the palette index for
// an indexed colour, and -2 for any other colour, such as a direct RGB one.
int paletteIndex(const VTermColor& colour, bool background) {
  if (background ? VTERM_COLOR_IS_DEFAULT_BG(&colour) : VTERM_COLOR_IS_DEFAULT_FG(&colour)) {
    return -1;
  }
  return VTERM_COLOR_IS_INDEXED(&colour) ? colour.indexed.idx : -2;
}

}  // namespace

// A friend of PtySession, so libvterm's C callbacks can set its private fields; `user` is the
// session registered in the constructor.
struct PtySessionCallbacks {
  static int setTermProp(VTermProp prop, VTermValue* value, void* user) {
    auto* session = static_cast<PtySession*>(user);
    switch (prop) {
      case VTERM_PROP_ALTSCREEN:
        session->altScreen_ = value->boolean != 0;
        break;
      case VTERM_PROP_CURSORVISIBLE:
        session->cursorVisible_ = value->boolean != 0;
        break;
      case VTERM_PROP_TITLE:
#if VTERM_VERSION_MAJOR > 0 || VTERM_VERSION_MINOR >= 2
        // Newer libvterm hands long or split titles over in fragments.
        if (value->string.initial) session->titleFragments_.clear();
        // Fragments build up until the final one; only then is title_ replaced, so title() never
        // shows half a title.
        session->titleFragments_.append(value->string.str, value->string.len);
        if (!value->string.final) break;
        session->title_ = session->titleFragments_;
#else
        session->title_ = value->string;
#endif
        // Counted once per complete title under either branch, which is how tests tell that a
        // title split across writes was set only once.
        ++session->titleCount_;
        break;
      default:
        break;
    }
    return 1;
  }

  // libvterm's answers to the program's queries go back as terminal input.
  static void output(const char* bytes, size_t length, void* user) {
    // Replies such as cursor-position reports go to the program as if typed, through send with its
    // timeout.
    static_cast<PtySession*>(user)->send(std::string_view(bytes, length));
  }
};

namespace {
// Only settermprop is set; libvterm keeps the cell contents itself, and they are read back with
// vterm_screen_get_cell.
const VTermScreenCallbacks kScreenCallbacks = [] {
  VTermScreenCallbacks callbacks{};
  callbacks.settermprop = PtySessionCallbacks::setTermProp;
  return callbacks;
}();
}  // namespace

// mkdtemp fills in the XXXXXX in place inside `pattern`'s buffer, so the created name is in
// `pattern` afterwards.
TempDirectory::TempDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "velloran-e2e-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) fail("mkdtemp");
  path_ = pattern;
}

// Removal errors are ignored so that the destructor never throws.
TempDirectory::~TempDirectory() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

// The window size and termiosBefore_ are set or read on the slave before fork, so the program sees
// rows x columns from the start and the saved settings predate any change it makes.
PtySession::PtySession(PtyOptions options) : rows_(options.rows), columns_(options.columns) {
  if (options.workingDirectory.empty()) {
    ownDirectory_.emplace();
    workingDirectory_ = ownDirectory_->path();
  } else {
    workingDirectory_ = options.workingDirectory;
  }

  // O_NOCTTY keeps the pty from becoming the test's controlling terminal. O_CLOEXEC keeps the
  // master out of the child, whose only pty descriptors are the slave copies on 0, 1 and 2.
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0) fail("posix_openpt");
  if (grantpt(master_) != 0 || unlockpt(master_) != 0) fail("grantpt/unlockpt");
  char slaveName[128];
  if (ptsname_r(master_, slaveName, sizeof slaveName) != 0) fail("ptsname_r");
  int slave = open(slaveName, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave < 0) fail("open slave");
  winsize size{static_cast<unsigned short>(rows_), static_cast<unsigned short>(columns_), 0, 0};
  ioctl(slave, TIOCSWINSZ, &size);
  tcgetattr(slave, &termiosBefore_);

  ExecArguments exec = execArguments(options.binary, options.args, options.environment);
  pid_ = fork();
  if (pid_ < 0) fail("fork");
  if (pid_ == 0) {
    // A new session followed by TIOCSCTTY makes the slave the child's controlling terminal, so
    // Ctrl+C, SIGWINCH and terminal modes reach the program as they would from a real terminal.
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    dup2(slave, STDIN_FILENO);
    dup2(slave, STDOUT_FILENO);
    dup2(slave, STDERR_FILENO);
    execChild(exec, workingDirectory_);
  }
  // The parent keeps only the master. Once every slave descriptor is closed, reads of the master
  // fail or end, and pump takes that as the end of the output.
  close(slave);
  // Non-blocking, so pump can drain everything available and stop at EAGAIN.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);

  // UTF-8 mode decodes the program's multibyte output. Alternate-screen support must be enabled
  // for ?1049h to switch screens and reach altScreen_ through the callback.
  vterm_ = vterm_new(rows_, columns_);
  vterm_set_utf8(vterm_, 1);
  vterm_output_set_callback(vterm_, PtySessionCallbacks::output, this);
  screen_ = vterm_obtain_screen(vterm_);
  vterm_screen_set_callbacks(screen_, &kScreenCallbacks, this);
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);
}

// Default options, apart from the arguments.
PtySession::PtySession(std::vector<std::string> args)
    : PtySession([&] {
        PtyOptions options;
        options.args = std::move(args);
        return options;
      }()) {}

// A program not yet reaped by waitForExit is killed and waited for, so it does not outlive the
// test.
PtySession::~PtySession() {
  if (!exitStatus_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  if (master_ >= 0) close(master_);
  if (vterm_ != nullptr) vterm_free(vterm_);
}

// Writes may be partial, or refused with EAGAIN when the pty's input buffer is full. Between
// attempts the output is pumped, because a program blocked on output may not read its input. The
// whole send must finish within kDefaultTimeout.
void PtySession::send(std::string_view bytes) {
  Clock::time_point deadline = Clock::now() + kDefaultTimeout;
  while (!bytes.empty()) {
    ssize_t written = write(master_, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<size_t>(written));
    } else if (written < 0 && errno != EAGAIN && errno != EINTR) {
      fail("write to the pty");
    } else if (Clock::now() >= deadline) {
      fail("the program does not read its input");
    } else {
      pump(10ms);  // the program may be blocked writing to us
    }
  }
}

// raw_ gets every byte at once, but libvterm gets only the prefix that feedableLength allows. The
// rest waits in unfed_ and is checked again with the next read's bytes appended.
void PtySession::feed(std::string_view bytes) {
  raw_.append(bytes);
  unfed_.append(bytes);
  size_t length = feedableLength(unfed_);
  if (length == 0) return;
  vterm_input_write(vterm_, unfed_.data(), length);
  unfed_.erase(0, length);
}

// Waits up to `wait` for the master to become readable, then reads until EAGAIN, so one call
// empties whatever is buffered. After the program has closed the pty, it only sleeps for at most
// 10 ms, so polling loops keep their pace instead of spinning.
bool PtySession::pump(std::chrono::milliseconds wait) {
  if (outputClosed_) {
    std::this_thread::sleep_for(std::min(wait, std::chrono::milliseconds(10)));
    return false;
  }
  pollfd readable{master_, POLLIN, 0};
  // A timeout, or a poll error such as EINTR, counts as nothing read.
  if (poll(&readable, 1, static_cast<int>(wait.count())) <= 0) return false;
  bool gotAny = false;
  char buffer[4096];
  for (;;) {
    ssize_t got = read(master_, buffer, sizeof buffer);
    if (got > 0) {
      feed(std::string_view(buffer, static_cast<size_t>(got)));
      gotAny = true;
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      // EAGAIN: all read for now. EIO or end: the program closed the pty.
      if (got == 0 || errno != EAGAIN) outputClosed_ = true;
      break;
    }
  }
  return gotAny;
}

// The condition is checked before each pump, so one that already holds returns at once; each pump
// waits at most 20 ms, and less near the deadline. A zero timeout checks only once.
bool PtySession::waitFor(const std::function<bool()>& condition,
                         std::chrono::milliseconds timeout) {
  Clock::time_point deadline = Clock::now() + timeout;
  for (;;) {
    if (condition()) return true;
    if (Clock::now() >= deadline) return false;
    pump(std::min(std::chrono::milliseconds(20), std::chrono::milliseconds(remainingMs(deadline))));
  }
}

bool PtySession::waitForText(std::string_view text, std::chrono::milliseconds timeout) {
  return waitFor([&] { return screenText().find(text) != std::string::npos; }, timeout);
}

// For example, with quiet at 150 ms, output every 100 ms keeps resetting lastOutput and ends in
// false at the timeout, while output that stops at t=300 ms returns true at about t=450 ms.
bool PtySession::settle(std::chrono::milliseconds quiet, std::chrono::milliseconds timeout) {
  Clock::time_point deadline = Clock::now() + timeout;
  Clock::time_point lastOutput = Clock::now();
  while (Clock::now() < deadline) {
    if (pump(10ms)) {
      lastOutput = Clock::now();
    } else if (Clock::now() - lastOutput >= quiet) {
      return true;
    }
  }
  return false;
}

// An empty cell becomes a space, and a wide character's second column is skipped, so it appears
// once. When the row is all blanks, find_last_not_of returns npos, and npos + 1 wraps to 0, which
// erases everything.
std::string PtySession::rowText(int row) const {
  std::string text;
  for (int column = 0; column < columns_; ++column) {
    VTermScreenCell cell;
    vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
    if (cell.chars[0] == 0) {
      text += ' ';
    } else {
      for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
        velloran::utf8Append(cell.chars[i], text);
      }
    }
    if (cell.width > 1) column += cell.width - 1;
  }
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string PtySession::screenText() const {
  std::string text;
  for (int row = 0; row < rows_; ++row) {
    if (row > 0) text += '\n';
    text += rowText(row);
  }
  return text;
}

// Unlike rowText, this reports the colours and attributes as well; every character stored in the
// cell is appended, and an empty cell gives " ".
CellInfo PtySession::cell(int row, int column) const {
  VTermScreenCell cell;
  vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
  CellInfo info;
  if (cell.chars[0] == 0) info.text = " ";
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
    velloran::utf8Append(cell.chars[i], info.text);
  }
  info.bold = cell.attrs.bold != 0;
  info.underline = cell.attrs.underline != 0;
  info.reverse = cell.attrs.reverse != 0;
  info.foreground = paletteIndex(cell.fg, false);
  info.background = paletteIndex(cell.bg, true);
  return info;
}

// libvterm's cursor after everything fed so far, which may lag behind the program until the next
// pump.
CursorPosition PtySession::cursor() const {
  VTermPos position;
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &position);
  return {position.row, position.col};
}

// Once the program has been reaped, its pid may belong to another process, so no signal is sent
// then.
void PtySession::signal(int signalNumber) {
  if (!exitStatus_) kill(pid_, signalNumber);
}

// libvterm is resized before the kernel is told, so the redraw the program makes on SIGWINCH is
// parsed at the new size; rows_ and columns_ limit rowText and screenText.
void PtySession::resize(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
  vterm_set_size(vterm_, rows, columns);
  winsize size{static_cast<unsigned short>(rows), static_cast<unsigned short>(columns), 0, 0};
  if (ioctl(master_, TIOCSWINSZ, &size) != 0) fail("TIOCSWINSZ");
}

// Polls with WNOHANG and pumps 10 ms between tries. Once the program is reaped, later calls return
// the stored status without waiting.
std::optional<ExitStatus> PtySession::waitForExit(std::chrono::milliseconds timeout) {
  Clock::time_point deadline = Clock::now() + timeout;
  while (!exitStatus_) {
    int status = 0;
    pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      exitStatus_ = decodeWaitStatus(status);
      break;
    }
    if (Clock::now() >= deadline) return std::nullopt;
    // Keep reading, or a program blocked on a full pty never ends.
    pump(10ms);
  }
  // Everything the program wrote is in the pty by now.
  while (pump(0ms)) {
  }
  return exitStatus_;
}

// Read on the master side, which reports the settings the program put on the slave.
termios PtySession::currentTermios() const {
  termios settings{};
  if (tcgetattr(master_, &settings) != 0) fail("tcgetattr");
  return settings;
}

// Any termios field not named here, such as Linux's c_line, is left out of the comparison.
bool sameTermios(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::equal(std::begin(a.c_cc), std::end(a.c_cc), b.c_cc) &&
         cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

// The program has no terminal at all: standard input is a pipe or /dev/null, output and error are
// separate pipes, and setsid drops any controlling terminal. Input is written once, before reading
// begins.
CapturedRun runWithoutTerminal(const std::vector<std::string>& args, std::string_view input,
                               const std::string& workingDirectory,
                               std::chrono::milliseconds timeout) {
  std::optional<TempDirectory> ownDirectory;
  std::string directory = workingDirectory;
  if (directory.empty()) directory = ownDirectory.emplace().path();

  int inputPipe[2];
  int outputPipe[2];
  int errorPipe[2];
  if (pipe2(inputPipe, O_CLOEXEC) != 0 || pipe2(outputPipe, O_CLOEXEC) != 0 ||
      pipe2(errorPipe, O_CLOEXEC) != 0) {
    fail("pipe2");
  }
  // When `input` is empty, this becomes standard input, so the program reads end of file at once.
  int devNull = open("/dev/null", O_RDONLY | O_CLOEXEC);
  ExecArguments exec = execArguments(VELLORAN_BINARY, args, {});
  pid_t pid = fork();
  if (pid < 0) fail("fork");
  if (pid == 0) {
    setsid();
    dup2(input.empty() ? devNull : inputPipe[0], STDIN_FILENO);
    dup2(outputPipe[1], STDOUT_FILENO);
    dup2(errorPipe[1], STDERR_FILENO);
    execChild(exec, directory);
  }
  // The parent closes the child's ends; otherwise the output pipes would never reach end of file,
  // because the parent would still hold their write ends.
  close(devNull);
  close(inputPipe[0]);
  close(outputPipe[1]);
  close(errorPipe[1]);
  // Small inputs fit the pipe; a program that stops reading just sees the
  // rest cut off.
  fcntl(inputPipe[1], F_SETFL, O_NONBLOCK);
  ssize_t written = write(inputPipe[1], input.data(), input.size());
  static_cast<void>(written);
  // Closing the write end right after the write is what gives the program end of file.
  close(inputPipe[1]);

  CapturedRun run;
  Clock::time_point deadline = Clock::now() + timeout;
  pollfd streams[2] = {{outputPipe[0], POLLIN, 0}, {errorPipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&run.out, &run.err};
  // Runs until both streams have closed, polling in slices of at most 100 ms so the deadline keeps
  // being checked. A retired stream's fd is set to -1, which poll ignores.
  while (streams[0].fd >= 0 || streams[1].fd >= 0) {
    if (Clock::now() >= deadline) {
      run.timedOut = true;
      // On timeout the program is killed and the loop ends; open pipes are closed below, and
      // waitpid reaps the killed child.
      kill(pid, SIGKILL);
      break;
    }
    if (poll(streams, 2, std::min(remainingMs(deadline), 100)) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (streams[i].fd < 0 || streams[i].revents == 0) continue;
      char buffer[4096];
      ssize_t got = read(streams[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        sinks[i]->append(buffer, static_cast<size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        close(streams[i].fd);
        streams[i].fd = -1;
      }
    }
  }
  for (pollfd& stream : streams) {
    if (stream.fd >= 0) close(stream.fd);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // After a timeout this shows the SIGKILL sent above.
  run.status = decodeWaitStatus(status);
  return run;
}

}  // namespace velloran::e2e
