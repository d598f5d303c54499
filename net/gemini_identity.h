#pragma once

#include <string>
#include <string_view>
#include <vector>

struct ssl_st;

namespace velloran {

// Client certificates: capsules that ask for one (status 60) recognise the
// user by it. Each is a self-signed certificate with its key, kept as
// identities/NAME.crt and identities/NAME.key, and bound to a host, a port
// and a path prefix by a line "host:port/path NAME" in identities.txt.

inline constexpr std::string_view kIdentitiesFile = "identities.txt";
inline constexpr std::string_view kIdentitiesDirectory = "identities";

struct IdentityBinding {
  std::string hostPort;  // "host:port"
  std::string path;      // starts with "/"
  std::string name;
};

// Letters, digits, ".", "_" and "-", 1 to 64 of them, not starting with ".":
// the name is part of two file names.
bool validIdentityName(std::string_view name);

// The scope a gemini URL falls in: "host:port" and its path ("/" when it
// has none), without query or fragment. False for a URL without a host.
bool identityScope(std::string_view url, std::string& hostPort, std::string& path);

// Every line of the file; a missing file has none. False, with `problem`
// naming the file and line, when a line is malformed.
bool readIdentityBindings(std::vector<IdentityBinding>& bindings, std::string& problem,
                          std::string_view file = kIdentitiesFile);

// The name bound to the URL: of the bindings for its host and port, the one
// with the longest path prefix of the URL's path (whole segments only).
// Empty when none applies. False when the file cannot be read.
bool identityForUrl(std::string_view url, std::string& name, std::string& problem,
                    std::string_view file = kIdentitiesFile);

// Makes a new self-signed certificate (EC P-256, CN = name, five years)
// and its key, and stores both; the key readable by its owner only. Never
// replaces an existing certificate of that name.
bool createIdentity(std::string_view name, std::string& problem,
                    std::string_view directory = kIdentitiesDirectory);

// Whether NAME's certificate and key can be read and belong together.
bool identityUsable(std::string_view name, std::string& problem,
                    std::string_view directory = kIdentitiesDirectory);

// Presents NAME's certificate in the TLS handshake of `ssl`.
bool useIdentity(ssl_st* ssl, std::string_view name, std::string& problem,
                 std::string_view directory = kIdentitiesDirectory);

// Binds NAME to the URL's scope, replacing a binding of exactly that scope.
bool bindIdentity(std::string_view url, std::string_view name, std::string& problem,
                  std::string_view file = kIdentitiesFile);

// Removes the binding that applies to the URL; `name` tells which it was
// (empty when none applied).
bool unbindIdentity(std::string_view url, std::string& name, std::string& problem,
                    std::string_view file = kIdentitiesFile);

}  // namespace velloran
