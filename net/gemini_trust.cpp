/*
 * Computes a server key's fingerprint and keeps the trust-on-first-use record. checkTrust reads
 * the whole known-hosts file through readKnownHosts and scans it line by line for the server. It
 * then either compares the stored fingerprint or appends a new line. A missing file reads as
 * empty, so the first server contacted creates it through the append.
 */
#include "net/gemini_trust.h"

#include <openssl/evp.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "core/file_path.h"
#include "net/openssl_start.h"

namespace velloran {

std::string keyFingerprint(std::string_view derPublicKey) {
  startOpenSsl();
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int digestLength = 0;
  std::string text = "SHA256:";
  // If the digest fails, only the bare prefix comes back.
  if (EVP_Digest(derPublicKey.data(), derPublicKey.size(), digest, &digestLength, EVP_sha256(),
                 nullptr) != 1)
    return text;
  constexpr char kHex[] = "0123456789abcdef";
  // Each byte becomes two lowercase hex digits, high nibble first: 0xA7 gives "a7", so SHA-256's
  // 32 bytes give 64 digits after the prefix.
  for (unsigned int i = 0; i < digestLength; ++i) {
    text += kHex[digest[i] >> 4];
    text += kHex[digest[i] & 0x0F];
  }
  return text;
}

namespace {

enum class Read { Missing, Done, Failed };

Read readKnownHosts(std::string_view file, std::string& known) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path path = pathFromUtf8(file);
  const fs::file_status status = fs::status(path, error);
  // A missing path is told apart first, because it is the one case that is not a failure.
  if (status.type() == fs::file_type::not_found) return Read::Missing;
  // A directory or any other file that is not regular counts as unreadable, not as missing.
  if (error || status.type() != fs::file_type::regular) return Read::Failed;
  std::ifstream in(path, std::ios::binary);
  if (!in) return Read::Failed;
  known.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // Reading to the end is expected here, so only badbit marks a failure.
  return in.bad() ? Read::Failed : Read::Done;
}

}  // namespace

TrustOutcome checkTrust(std::string_view hostPort, std::string_view fingerprint,
                        std::string_view file) {
  std::string known;
  if (readKnownHosts(file, known) == Read::Failed) return TrustOutcome::Unreadable;
  std::string_view rest = known;
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    // A last line without a newline is still read.
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    // Lines written with CR LF compare the same as LF lines.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The space after hostPort must follow at once, so "host:1965" does not match a line for
    // "host:19650".
    if (line.size() <= hostPort.size() || line.compare(0, hostPort.size(), hostPort) != 0 ||
        line[hostPort.size()] != ' ')
      continue;
    // The first line for the server decides; any later one is never read.
    return line.substr(hostPort.size() + 1) == fingerprint ? TrustOutcome::Match
                                                           : TrustOutcome::Changed;
  }
  // One write for the whole line, so that a failure cannot leave half of it.
  std::string record;
  // When the file's last line lacks its newline, one is added so that the new record starts a line
  // of its own.
  if (!known.empty() && known.back() != '\n') record += '\n';
  record.append(hostPort).append(" ").append(fingerprint).append("\n");
  std::ofstream out(pathFromUtf8(file), std::ios::binary | std::ios::app);
  out.write(record.data(), static_cast<std::streamsize>(record.size()));
  // Closing before the fail check lets an error while flushing count too.
  out.close();
  // The first contact itself goes on; the user is told the key was not kept.
  return out.fail() ? TrustOutcome::FirstUseNotSaved : TrustOutcome::FirstUse;
}

}  // namespace velloran
