/*
 * Starts, waits for and stops server processes for the network tests, and supplies the small file,
 * shell and certificate helpers they use. ServerProcess::start forks the command with stdin and
 * stdout on pipes and stderr sent to /dev/null, then learns the port from a "PORT n" line the
 * server prints or by polling a port set beforehand; stop closes the stdin pipe, sends SIGTERM and
 * falls back to SIGKILL. The start functions write each server's command line or configuration
 * under the given directory and hand it to start. ScratchDirectory makes a fresh temporary
 * directory the working directory for its lifetime.
 */
#include "tests/servers/test_servers.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace velloran::test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

ScratchDirectory::ScratchDirectory() {
  // mkdtemp replaces the six X's with unique characters and creates the directory.
  std::string pattern = (fs::temp_directory_path() / "velloran-net-XXXXXX").string();
  path_ = mkdtemp(pattern.data());
  previous_ = fs::current_path();
  // Relative paths used by the code under test now land in the scratch directory.
  fs::current_path(path_);
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code error;
  // The error_code overloads keep the destructor from throwing; the old directory is restored
  // before the scratch one is removed.
  fs::current_path(previous_, error);
  fs::remove_all(path_, error);
}

bool ServerProcess::start(const std::vector<std::string>& command, bool announcesPort) {
  int toChild[2];
  int fromChild[2];
  if (pipe(toChild) != 0) return false;
  if (pipe(fromChild) != 0) return false;
  const pid_t parent = getpid();
  pid_ = fork();
  if (pid_ == 0) {
    // Dies with the test, even when the test crashes.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the test died before prctl took effect, no death signal will ever come, so the child
    // gives up at once.
    if (getppid() != parent) _exit(1);
    dup2(toChild[0], 0);
    dup2(fromChild[1], 1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 2);
    // The child closes its copy of the stdin pipe's write end too; otherwise closing input_ in the
    // parent would never give the server end of input.
    for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1], null}) close(fd);
    std::vector<char*> argv;
    for (const auto& arg : command) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    // execvp searches PATH; 127 reports a command that could not be run.
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(toChild[0]);
  // With the parent's copy of the write end closed, the read below sees end of file once the child
  // exits instead of waiting out the poll.
  close(fromChild[1]);
  input_ = toChild[1];
  // After a failed fork input_ still holds the write end; stop closes it.
  if (pid_ < 0) {
    close(fromChild[0]);
    return false;
  }
  bool ready = false;
  if (announcesPort) {
    std::string line;
    pollfd p{fromChild[0], POLLIN, 0};
    char c;
    while (poll(&p, 1, 10'000) > 0 && read(fromChild[0], &c, 1) == 1 && c != '\n') line += c;
    // Ready only if the line parses, e.g. "PORT 40123" sets port to 40123.
    ready = std::sscanf(line.c_str(), "PORT %d", &port) == 1;
  } else {
    ready = waitForPort(port);
  }
  close(fromChild[0]);
  // A server that never became ready is stopped so no process is left behind.
  if (!ready) stop();
  return ready;
}

void ServerProcess::stop() {
  // Closing stdin comes first: it ends the scripted servers on its own, often before SIGTERM
  // matters.
  if (input_ >= 0) close(input_);
  input_ = -1;
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  // Up to 100 checks 20 ms apart, about two seconds, before SIGKILL and a blocking wait.
  for (int i = 0; i < 100; ++i) {
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
      pid_ = -1;
      return;
    }
    std::this_thread::sleep_for(20ms);
  }
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

int unusedPort() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // Binding to port 0 lets the kernel pick a free port, which getsockname reads back; the socket
  // is then closed so the server can bind it.
  bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
  getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
  close(s);
  return ntohs(address.sin_port);
}

bool waitForPort(int port) {
  // About five seconds in all: 250 connection attempts, 20 ms apart, each on a fresh socket.
  for (int i = 0; i < 250; ++i) {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    const bool open = connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(s);
    if (open) return true;
    std::this_thread::sleep_for(20ms);
  }
  return false;
}

std::string sourcePath(const std::string& relative) {
  return std::string(VELLORAN_SOURCE_DIR) + "/" + relative;
}

bool makeCertificate(const fs::path& directory, const std::string& name) {
  fs::create_directories(directory);
  // -nodes leaves the key unencrypted so servers can load it unattended; paths are single-quoted
  // for the shell and openssl's output is discarded, leaving only the exit status.
  const std::string command =
      "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 3650"
      " -subj /CN=127.0.0.1 -keyout '" +
      (directory / (name + ".key")).string() + "' -out '" + (directory / (name + ".pem")).string() +
      "' >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

std::string commandOutput(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  pclose(pipe);
  return output;
}

void writeFile(const fs::path& path, const std::string& content) {
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  // Binary mode writes line ends exactly as given.
  std::ofstream(path, std::ios::binary) << content;
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Debian's interpreter starts in a fifth of the time of a version manager's shim.
std::string python() {
  // The error_code overload counts a failed check as absent, falling back to python3 on PATH.
  std::error_code error;
  return fs::exists("/usr/bin/python3", error) ? "/usr/bin/python3" : "python3";
}

bool startScripted(ServerProcess& server, const std::string& mode,
                   const std::vector<std::string>& extra) {
  // -u turns off Python's output buffering, so the PORT line reaches the pipe at once.
  std::vector<std::string> command = {python(), "-u",
                                      sourcePath("tests/servers/scripted_server.py"), mode};
  command.insert(command.end(), extra.begin(), extra.end());
  return server.start(command, true);
}

bool startScriptedGemini(ServerProcess& server, const fs::path& directory,
                         const std::string& certificate, int port,
                         const fs::path& clientCertificates) {
  std::vector<std::string> arguments = {"--cert", (directory / (certificate + ".pem")).string(),
                                        "--key",  (directory / (certificate + ".key")).string(),
                                        "--port", std::to_string(port),
                                        "--log",  (directory / "requests.log").string()};
  if (!clientCertificates.empty()) {
    arguments.push_back("--client-certs");
    arguments.push_back(clientCertificates.string());
  }
  // The port is passed through as given; start sets port from the line the script prints.
  return startScripted(server, "gemini", arguments);
}

bool startMollyBrown(ServerProcess& server, const fs::path& directory, const fs::path& documents) {
  if (!makeCertificate(directory, "molly")) return false;
  server.port = unusedPort();
  const fs::path config = directory / "molly.conf";
  writeFile(config,
            "Port = " + std::to_string(server.port) + "\nHostname = \"127.0.0.1\"\nCertPath = \"" +
                (directory / "molly.pem").string() + "\"\nKeyPath = \"" +
                (directory / "molly.key").string() + "\"\nDocBase = \"" + documents.string() +
                "\"\nAccessLog = \"" + (directory / "molly-access.log").string() +
                "\"\nErrorLog = \"" + (directory / "molly-error.log").string() + "\"\n");
  // Molly Brown is given its port in the configuration and does not announce it, so start polls
  // the port chosen here.
  return server.start({"molly-brown", "-c", config.string()}, false);
}

bool startNginx(ServerProcess& server, const fs::path& directory, const fs::path& documents) {
  server.port = unusedPort();
  const std::string d = directory.string();
  const fs::path config = directory / "nginx.conf";
  // daemon off and master_process off keep nginx as the forked process itself, so stop signals the
  // server; every temporary, pid and log path is kept inside the directory.
  writeFile(config,
            "daemon off;\nmaster_process off;\nworker_processes 1;\npid " + d +
                "/nginx.pid;\nerror_log " + d +
                "/nginx-error.log;\nevents { worker_connections 64; }\n"
                "http {\n  access_log off;\n  client_body_temp_path " +
                d + "/ngx;\n  proxy_temp_path " + d + "/ngx;\n  fastcgi_temp_path " + d +
                "/ngx;\n  uwsgi_temp_path " + d + "/ngx;\n  scgi_temp_path " + d +
                "/ngx;\n  types { text/html html; text/plain txt; application/json json;"
                " application/octet-stream bin; }\n  default_type application/octet-stream;\n"
                "  server { listen 127.0.0.1:" +
                std::to_string(server.port) + "; root " + documents.string() + "; }\n}\n");
  // -p and -e keep the prefix and early error log inside the directory too.
  return server.start({"nginx", "-p", d, "-e", d + "/nginx-error.log", "-c", config.string()},
                      false);
}

bool startGophernicus(ServerProcess& server, const fs::path& documents) {
  // gophernicus serves one connection on stdin and stdout, as inetd runs it.
  return server.start(
      {python(), "-u", sourcePath("tests/servers/inetd.py"), "gophernicus", "-h", "127.0.0.1", "-p",
       "{port}", "-r", documents.string(), "-nv", "-nf", "-nh", "-ns", "-nm", "-nd", "-nr"},
      true);
}

}  // namespace velloran::test
