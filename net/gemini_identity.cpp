/*
 * Manages gemini client certificates. Each name is a self-signed P-256 certificate and key, saved
 * as NAME.crt and NAME.key in a directory, and a bindings file maps "host:port/path" scopes to
 * names. A page uses the binding whose path is the longest whole-segment prefix of its own on the
 * same host and port. Creating, binding and unbinding write each file through a temporary copy and
 * a rename. Loading checks that the key matches the certificate before useIdentity gives both to
 * an SSL connection.
 */
#include "net/gemini_identity.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>

#include "core/file_path.h"
#include "net/gemini_client.h"
#include "net/openssl_start.h"
#include "net/response.h"
#include "platform/file_stream.h"

namespace velloran {

namespace {

namespace fs = std::filesystem;

// Five 365-day years plus a day: 157,680,000 + 86,400 = 157,766,400 seconds of validity.
constexpr long kFiveYearsInSeconds = 5L * 365 * 24 * 60 * 60 + 24 * 60 * 60;

struct BioDeleter {
  void operator()(BIO* b) const { BIO_free(b); }
};
struct X509Deleter {
  void operator()(X509* x) const { X509_free(x); }
};
struct KeyDeleter {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
using BioPtr = std::unique_ptr<BIO, BioDeleter>;
using X509Ptr = std::unique_ptr<X509, X509Deleter>;
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyDeleter>;

std::string certificatePath(std::string_view directory, std::string_view name) {
  return std::string(directory) + "/" + std::string(name) + ".crt";
}

std::string keyPath(std::string_view directory, std::string_view name) {
  return std::string(directory) + "/" + std::string(name) + ".key";
}

// If the check itself fails, the file counts as existing, so createIdentity refuses rather than
// write over a file it could not see.
bool fileExists(const std::string& path) {
  std::error_code error;
  return fs::exists(pathFromUtf8(path), error) || error;
}

// Writes the whole text to a temporary file beside `path` and renames it
// over: a crash leaves the old file or the new one, never half of one.
// The temporary file is made private before the first byte goes in.
bool writeFileSafely(const std::string& path, std::string_view text, bool ownerOnly,
                     std::string& problem) {
  const std::string temporary = path + ".tmp";
  const fs::path temporaryPath = pathFromUtf8(temporary);
  std::error_code error;
  {
    std::ofstream out(temporaryPath, std::ios::binary | std::ios::trunc);
    if (!out) {
      problem = "cannot write " + temporary;
      return false;
    }
  }
  if (ownerOnly)
    fs::permissions(temporaryPath, fs::perms::owner_read | fs::perms::owner_write,
                    fs::perm_options::replace, error);
  // Only the permissions call sets error, so when ownerOnly is false this check cannot fail.
  if (error) {
    fs::remove(temporaryPath, error);
    problem = "cannot make " + temporary + " private";
    return false;
  }
  std::ofstream out(temporaryPath, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.close();
  // close() flushes, so a failed write or flush shows in the state tested here.
  if (!out) {
    fs::remove(temporaryPath, error);
    problem = "cannot write " + temporary;
    return false;
  }
  if (!replaceFile(temporaryPath, pathFromUtf8(path))) {
    fs::remove(temporaryPath, error);
    problem = "cannot rename " + temporary + " to " + path;
    return false;
  }
  return true;
}

std::string bioText(BIO* bio) {
  char* data = nullptr;
  const long length = BIO_get_mem_data(bio, &data);
  return length > 0 ? std::string(data, static_cast<size_t>(length)) : std::string();
}

// Needs a non-empty host, a colon, and only digits after the last colon, so "[::1]:1965" passes.
// The host may not hold spaces, control bytes or "/".
bool validHostPort(std::string_view hostPort) {
  const size_t colon = hostPort.rfind(':');
  if (colon == std::string_view::npos || colon == 0 || colon + 1 == hostPort.size()) return false;
  for (char c : hostPort.substr(colon + 1))
    if (c < '0' || c > '9') return false;
  for (char c : hostPort.substr(0, colon))
    if (static_cast<unsigned char>(c) <= ' ' || c == '/') return false;
  return true;
}

// "host:port/path NAME", nothing more.
bool parseBinding(std::string_view line, IdentityBinding& binding) {
  // Example: "example.org:1965/app alice" gives hostPort "example.org:1965", path "/app" and name
  // "alice". The name is everything after the first space, so a second space fails
  // validIdentityName.
  const size_t space = line.find(' ');
  if (space == std::string_view::npos) return false;
  const std::string_view scope = line.substr(0, space);
  const std::string_view name = line.substr(space + 1);
  const size_t slash = scope.find('/');
  if (slash == std::string_view::npos || !validHostPort(scope.substr(0, slash)) ||
      !validIdentityName(name))
    return false;
  binding.hostPort = std::string(scope.substr(0, slash));
  binding.path = std::string(scope.substr(slash));
  binding.name = std::string(name);
  return true;
}

// Whole segments: "/app" covers "/app" and "/app/x", not "/apple".
bool pathCovers(std::string_view prefix, std::string_view path) {
  // "/" and "/app/" cover by their trailing slash; "/app" needs the path to end there or go on
  // with "/".
  if (!path.starts_with(prefix)) return false;
  return path.size() == prefix.size() || prefix.ends_with('/') || path[prefix.size()] == '/';
}

// The binding that covers a page: the longest prefix of its path on its
// host and port, the last one written among equals; bindings.size() for none.
size_t coveringBinding(const std::vector<IdentityBinding>& bindings, std::string_view hostPort,
                       std::string_view path) {
  size_t chosen = bindings.size();
  for (size_t i = 0; i < bindings.size(); ++i) {
    const auto& b = bindings[i];
    if (b.hostPort != hostPort || !pathCovers(b.path, path)) continue;
    // Because of ">=", a later binding replaces an earlier one of the same length. Example: "/"
    // bound to a and "/app" to b, page "/app/x": both cover, and b wins by length.
    if (chosen == bindings.size() || b.path.size() >= bindings[chosen].path.size()) chosen = i;
  }
  return chosen;
}

bool writeBindings(const std::vector<IdentityBinding>& bindings, std::string_view file,
                   std::string& problem) {
  std::string text;
  // One "host:port/path NAME" line per binding, the form parseBinding reads back; this file is not
  // made owner-only.
  for (const auto& b : bindings) text += b.hostPort + b.path + " " + b.name + "\n";
  return writeFileSafely(std::string(file), text, false, problem);
}

bool loadCertificate(std::string_view directory, std::string_view name, X509Ptr& certificate,
                     KeyPtr& key, std::string& problem) {
  startOpenSsl();
  const std::string crt = certificatePath(directory, name);
  const std::string keyFile = keyPath(directory, name);
  const std::string crtText = readWholeFile(crt);
  const std::string keyText = readWholeFile(keyFile);
  // An empty file and an unreadable one give the same "cannot read" message.
  if (crtText.empty()) {
    problem = "cannot read " + crt;
    return false;
  }
  if (keyText.empty()) {
    problem = "cannot read " + keyFile;
    return false;
  }
  BioPtr crtBio(BIO_new_mem_buf(crtText.data(), static_cast<int>(crtText.size())));
  BioPtr keyBio(BIO_new_mem_buf(keyText.data(), static_cast<int>(keyText.size())));
  if (crtBio) certificate.reset(PEM_read_bio_X509(crtBio.get(), nullptr, nullptr, nullptr));
  if (keyBio) key.reset(PEM_read_bio_PrivateKey(keyBio.get(), nullptr, nullptr, nullptr));
  // Failed parses leave entries in OpenSSL's error queue; clearing it keeps them out of later
  // OpenSSL calls.
  ERR_clear_error();
  if (!certificate) {
    problem = crt + " holds no certificate";
    return false;
  }
  if (!key) {
    problem = keyFile + " holds no private key";
    return false;
  }
  if (X509_check_private_key(certificate.get(), key.get()) != 1) {
    ERR_clear_error();
    problem = keyFile + " is not the key of " + crt;
    return false;
  }
  return true;
}

}  // namespace

// 1 to 64 characters from letters, digits, ".", "_" and "-", not starting with ".". So a name
// holds no path separator, and with ".crt" or ".key" added it names one non-hidden file in the
// directory.
bool validIdentityName(std::string_view name) {
  if (name.empty() || name.size() > 64 || name[0] == '.') return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '.' || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

bool identityScope(std::string_view url, std::string& hostPort, std::string& path) {
  GeminiAuthority authority;
  if (!geminiAuthority(url, authority)) return false;
  hostPort = authority.host + ":" + authority.port;
  std::string_view rest = url.substr(std::string_view("gemini://").size());
  rest = rest.substr(0, rest.find_first_of("?#"));
  const size_t slash = rest.find('/');
  path = slash == std::string_view::npos ? "/" : std::string(rest.substr(slash));
  return true;
}

// Appends to bindings without clearing it. A trailing CR is dropped and blank lines are skipped,
// but the line numbers in messages still count them. The first malformed line fails the whole
// read; empty text gives no bindings and true.
bool readIdentityBindings(std::vector<IdentityBinding>& bindings, std::string& problem,
                          std::string_view file) {
  const std::string text = readWholeFile(file);
  std::string_view rest = text;
  for (int number = 1; !rest.empty(); ++number) {
    const size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    IdentityBinding binding;
    if (!parseBinding(line, binding)) {
      problem =
          std::string(file) + " line " + std::to_string(number) + " is not \"host:port/path NAME\"";
      return false;
    }
    bindings.push_back(std::move(binding));
  }
  return true;
}

namespace {

// Reads the bindings and finds the one that covers `url`: `chosen` is
// bindings.size() when none does, also for a URL no binding can cover.
// False when the file cannot be read; `problem` then says why.
bool findCoveringBinding(std::string_view url, std::string_view file,
                         std::vector<IdentityBinding>& bindings, size_t& chosen,
                         std::string& problem) {
  // Cleared and set to 0, so a non-gemini URL returns with chosen == bindings.size() == 0, the
  // "none" value that callers test.
  bindings.clear();
  chosen = 0;
  std::string hostPort;
  std::string path;
  if (!identityScope(url, hostPort, path)) return true;
  if (!readIdentityBindings(bindings, problem, file)) return false;
  chosen = coveringBinding(bindings, hostPort, path);
  return true;
}

}  // namespace

bool identityForUrl(std::string_view url, std::string& name, std::string& problem,
                    std::string_view file) {
  name.clear();
  std::vector<IdentityBinding> bindings;
  size_t chosen = 0;
  if (!findCoveringBinding(url, file, bindings, chosen, problem)) return false;
  if (chosen < bindings.size()) name = bindings[chosen].name;
  return true;
}

bool createIdentity(std::string_view name, std::string& problem, std::string_view directory) {
  if (!validIdentityName(name)) {
    problem = "A certificate name is letters, digits, \".\", \"_\" and \"-\"";
    return false;
  }
  const std::string crt = certificatePath(directory, name);
  const std::string keyFile = keyPath(directory, name);
  if (fileExists(crt) || fileExists(keyFile)) {
    problem = "A certificate named " + std::string(name) + " already exists";
    return false;
  }
  std::error_code error;
  fs::create_directories(pathFromUtf8(directory), error);
  if (error) {
    problem = "cannot make the directory " + std::string(directory);
    return false;
  }
  startOpenSsl();

  // Every step from here must succeed, or made turns false and nothing is written.
  KeyPtr key(EVP_EC_gen("P-256"));
  X509Ptr certificate(X509_new());
  BioPtr crtOut(BIO_new(BIO_s_mem()));
  BioPtr keyOut(BIO_new(BIO_s_mem()));
  unsigned char serial[16];
  bool made = key && certificate && crtOut && keyOut && RAND_bytes(serial, sizeof serial) == 1;
  if (made) {
    // DER integers are signed, so clearing the top bit keeps the 128-bit serial positive.
    serial[0] &= 0x7F;  // a positive number
    BIGNUM* number = BN_bin2bn(serial, sizeof serial, nullptr);
    X509_NAME* subject = X509_get_subject_name(certificate.get());
    // Version value 2 means X.509 v3. Validity runs from now to kFiveYearsInSeconds ahead, and the
    // only subject entry is CN set to the name. The issuer is the subject and the certificate is
    // signed with its own key over SHA-256, so it is self-signed. The key is written as PEM with
    // no passphrase.
    made = number != nullptr && X509_set_version(certificate.get(), 2) == 1 &&
           BN_to_ASN1_INTEGER(number, X509_get_serialNumber(certificate.get())) != nullptr &&
           X509_gmtime_adj(X509_getm_notBefore(certificate.get()), 0) != nullptr &&
           X509_gmtime_adj(X509_getm_notAfter(certificate.get()), kFiveYearsInSeconds) != nullptr &&
           X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC,
                                      reinterpret_cast<const unsigned char*>(name.data()),
                                      static_cast<int>(name.size()), -1, 0) == 1 &&
           X509_set_issuer_name(certificate.get(), subject) == 1 &&
           X509_set_pubkey(certificate.get(), key.get()) == 1 &&
           X509_sign(certificate.get(), key.get(), EVP_sha256()) > 0 &&
           PEM_write_bio_X509(crtOut.get(), certificate.get()) == 1 &&
           PEM_write_bio_PrivateKey(keyOut.get(), key.get(), nullptr, nullptr, 0, nullptr,
                                    nullptr) == 1;
    BN_free(number);
  }
  ERR_clear_error();
  if (!made) {
    problem = "OpenSSL could not make the certificate";
    return false;
  }
  // The key first: a certificate without its key is never left behind.
  if (!writeFileSafely(keyFile, bioText(keyOut.get()), true, problem)) return false;
  // Removes the key written above when the certificate fails; an error in that removal goes
  // unreported.
  if (!writeFileSafely(crt, bioText(crtOut.get()), false, problem)) {
    fs::remove(pathFromUtf8(keyFile), error);
    return false;
  }
  return true;
}

// Loads both files and then frees them, only to report whether they can be used.
bool identityUsable(std::string_view name, std::string& problem, std::string_view directory) {
  X509Ptr certificate;
  KeyPtr key;
  return loadCertificate(directory, name, certificate, key, problem);
}

bool useIdentity(ssl_st* ssl, std::string_view name, std::string& problem,
                 std::string_view directory) {
  X509Ptr certificate;
  KeyPtr key;
  if (!loadCertificate(directory, name, certificate, key, problem)) return false;
  const bool ok =
      SSL_use_certificate(ssl, certificate.get()) == 1 && SSL_use_PrivateKey(ssl, key.get()) == 1;
  ERR_clear_error();
  if (!ok) problem = "OpenSSL refused the certificate " + std::string(name);
  return ok;
}

bool bindIdentity(std::string_view url, std::string_view name, std::string& problem,
                  std::string_view file) {
  IdentityBinding binding;
  // Only gemini URLs have a scope. The name is not checked against any stored certificate here.
  if (!identityScope(url, binding.hostPort, binding.path)) {
    problem = "Certificates are for gemini pages";
    return false;
  }
  binding.name = std::string(name);
  std::vector<IdentityBinding> bindings;
  // If the file has a malformed line the read fails, and the file is left unchanged rather than
  // rewritten.
  if (!readIdentityBindings(bindings, problem, file)) return false;
  // Every binding of exactly this scope is dropped, so the scope appears once and the new binding
  // is written last.
  std::erase_if(bindings, [&](const IdentityBinding& b) {
    return b.hostPort == binding.hostPort && b.path == binding.path;
  });
  bindings.push_back(std::move(binding));
  return writeBindings(bindings, file, problem);
}

// Removes the binding that covers the page, which may have a shorter path: unbinding on "/app/x"
// removes a binding for "/app". name reports the certificate it named. True with an empty name
// means nothing covered the page, and the file is not touched.
bool unbindIdentity(std::string_view url, std::string& name, std::string& problem,
                    std::string_view file) {
  name.clear();
  std::vector<IdentityBinding> bindings;
  size_t chosen = 0;
  if (!findCoveringBinding(url, file, bindings, chosen, problem)) return false;
  if (chosen == bindings.size()) return true;
  name = bindings[chosen].name;
  bindings.erase(bindings.begin() + static_cast<std::ptrdiff_t>(chosen));
  return writeBindings(bindings, file, problem);
}

}  // namespace velloran
