#pragma once

#include <string>
#include <string_view>

namespace velloran {

// Gemini servers mostly use self-signed certificates, so the browser trusts
// a server's key on first use and refuses a different key later: without
// this anyone on the path could pose as any capsule.

inline constexpr std::string_view kKnownHostsFile = "known_hosts.txt";

enum class TrustOutcome {
  FirstUse,  // no line for the server yet; one has been added
  Match,     // the key is the one first trusted
  Changed,   // the server shows another key
};

// "SHA256:" and the lowercase hex SHA-256 of a DER SubjectPublicKeyInfo.
std::string keyFingerprint(std::string_view derPublicKey);

// Looks the server ("host:port") up in the known-hosts file, one
// "host:port SHA256:hex" line per server, and adds it on first contact.
TrustOutcome checkTrust(std::string_view hostPort, std::string_view fingerprint,
                        std::string_view file = kKnownHostsFile);

}  // namespace velloran
