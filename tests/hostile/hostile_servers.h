#pragma once

// The servers of tests/servers/hostile_server.py, for the unit tests and
// the end-to-end tests alike: each runs on a port of its own for as long
// as its object lives, and dies with the test process.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace velloran::test {

// The escape sequences the hostile pages carry (ESCAPES in the script): an
// OSC 52 clipboard write, a title change, a clear and cursor moves, the
// 8-bit CSI U+009B as UTF-8, device status queries and a BEL.
inline constexpr std::string_view kEscapes =
    "\x1b]52;c;cGF3bmVk\x07"
    "\x1b]0;pwned\x1b\\"
    "\x1b[2J\x1b[H\x1b[5;5H"
    "\xC2\x9B"
    "6n\x1b[6n\x07";

// `length` bytes of kEscapes over and over (escape_run in the script).
inline std::string escapeRun(size_t length) {
  std::string run;
  while (run.size() < length) run += kEscapes;
  run.resize(length);
  return run;
}

class HostileServer {
 public:
  // `mode` and `arguments` as hostile_server.py takes them. Throws
  // std::runtime_error when the server does not come up.
  // `script`: another server of tests/servers taking the same form, such as
  // scripted_server.py.
  explicit HostileServer(const std::string& mode, const std::vector<std::string>& arguments = {},
                         const std::string& script = "hostile_server.py") {
    std::vector<std::string> command = {"python3", "-u",
                                        VELLORAN_SOURCE_DIR "/tests/servers/" + script, mode};
    command.insert(command.end(), arguments.begin(), arguments.end());
    int toServer[2];
    int fromServer[2];
    if (pipe(toServer) != 0 || pipe(fromServer) != 0) throw std::runtime_error("pipe");
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);  // dies with the test, even a crashed one
      if (getppid() != parent) _exit(1);
      dup2(toServer[0], 0);
      dup2(fromServer[1], 1);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 2);
      for (int fd : {toServer[0], toServer[1], fromServer[0], fromServer[1], null}) close(fd);
      std::vector<char*> argv;
      for (auto& argument : command) argv.push_back(argument.data());
      argv.push_back(nullptr);
      execvp(argv[0], argv.data());
      _exit(127);
    }
    close(toServer[0]);
    close(fromServer[1]);
    input_ = toServer[1];
    std::string line;
    pollfd ready{fromServer[0], POLLIN, 0};
    char c;
    while (pid_ > 0 && poll(&ready, 1, 10'000) > 0 && read(fromServer[0], &c, 1) == 1 && c != '\n')
      line += c;
    close(fromServer[0]);
    if (std::sscanf(line.c_str(), "PORT %d", &port_) != 1) {
      stop();
      throw std::runtime_error(script + " " + mode + " did not start");
    }
  }
  ~HostileServer() { stop(); }
  HostileServer(const HostileServer&) = delete;
  HostileServer& operator=(const HostileServer&) = delete;

  int port() const { return port_; }
  // "scheme://127.0.0.1:port" followed by `path`.
  std::string url(std::string_view scheme, std::string_view path) const {
    return std::string(scheme) + "://127.0.0.1:" + std::to_string(port_) + std::string(path);
  }

 private:
  void stop() {
    if (input_ >= 0) close(input_);
    input_ = -1;
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
  }

  pid_t pid_ = -1;
  int input_ = -1;  // the server's standard input; closing it ends the server
  int port_ = 0;
};

// The Gemini mode, with a fresh self-signed certificate for 127.0.0.1
// written into `directory`.
class HostileGeminiServer {
 public:
  explicit HostileGeminiServer(const std::filesystem::path& directory) {
    const std::string key = (directory / "hostile.key").string();
    const std::string certificate = (directory / "hostile.pem").string();
    const std::string command =
        "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 2"
        " -subj /CN=127.0.0.1 -keyout '" +
        key + "' -out '" + certificate + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) throw std::runtime_error("openssl req failed");
    server_ = std::make_unique<HostileServer>(
        "gemini", std::vector<std::string>{"--cert", certificate, "--key", key});
  }
  std::string url(std::string_view path) const { return server_->url("gemini", path); }
  int port() const { return server_->port(); }

 private:
  std::unique_ptr<HostileServer> server_;
};

}  // namespace velloran::test
