#pragma once

// Real and scripted servers on 127.0.0.1 for the network tests. Every
// server belongs to one test: it is started on a port of its own and
// stopped when the test ends (or killed with the test process).

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace velloran::test {

// A fresh temporary directory the test works in (known_hosts.txt,
// Downloads); the old working directory comes back at the end.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

class ServerProcess {
 public:
  ServerProcess() = default;
  ~ServerProcess() { stop(); }
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  // Runs the command. A server that chooses its own port announces it with
  // a "PORT n" line; otherwise `port` must be set before and is waited for.
  bool start(const std::vector<std::string>& command, bool announcesPort);
  void stop();
  int port = 0;

 private:
  pid_t pid_ = -1;
  int input_ = -1;  // the server's stdin; closing it ends the scripted ones
};

int unusedPort();
bool waitForPort(int port);
std::string sourcePath(const std::string& relative);
// Writes NAME.pem and NAME.key (a self-signed EC certificate for 127.0.0.1).
bool makeCertificate(const std::filesystem::path& directory, const std::string& name);
// Standard output of a shell command.
std::string commandOutput(const std::string& command);
void writeFile(const std::filesystem::path& path, const std::string& content);
std::string readFile(const std::filesystem::path& path);

// The servers. `directory` holds their configuration, certificates and logs.
bool startScripted(ServerProcess& server, const std::string& mode,
                   const std::vector<std::string>& extra = {});
// With `clientCertificates`, the server asks for a client certificate and
// trusts the *.crt files found there at each connection.
bool startScriptedGemini(ServerProcess& server, const std::filesystem::path& directory,
                         const std::string& certificate, int port = 0,
                         const std::filesystem::path& clientCertificates = {});
bool startMollyBrown(ServerProcess& server, const std::filesystem::path& directory,
                     const std::filesystem::path& documents);
bool startNginx(ServerProcess& server, const std::filesystem::path& directory,
                const std::filesystem::path& documents);
bool startGophernicus(ServerProcess& server, const std::filesystem::path& documents);

}  // namespace velloran::test
