#pragma once

#include <string>
#include <string_view>

namespace velloran {

// Gemini servers mostly use self-signed certificates, so the browser trusts
// a server's key on first use and refuses a different key later: without
// this anyone on the path could pose as any capsule.

inline constexpr std::string_view kKnownHostsFile = "known_hosts.txt";

enum class TrustOutcome {
  FirstUse,          // no line for the server yet; one has been added
  FirstUseNotSaved,  // as FirstUse, but the line could not be written
  Match,             // the key is the one first trusted
  Changed,           // the server shows another key
  Unreadable,        // the file is there but cannot be read: nothing is known
};

// "SHA256:" and the lowercase hex SHA-256 of a DER SubjectPublicKeyInfo.
std::string keyFingerprint(std::string_view derPublicKey);

// Looks the server ("host:port", the host in its canonical spelling) up in
// the known-hosts file, one "host:port SHA256:hex" line per server, and adds
// it on first contact. A missing file knows no server; a file that exists
// and cannot be read (a directory, no permission) must not count as one
// that knows none, or every key would pass as a first use.
TrustOutcome checkTrust(std::string_view hostPort, std::string_view fingerprint,
                        std::string_view file = kKnownHostsFile);

}  // namespace velloran
