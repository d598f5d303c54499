#include "net/gemini_trust.h"

#include <openssl/evp.h>

#include <fstream>

#include "net/response.h"

namespace velloran {

std::string keyFingerprint(std::string_view derPublicKey) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int digestLength = 0;
  std::string text = "SHA256:";
  if (EVP_Digest(derPublicKey.data(), derPublicKey.size(), digest, &digestLength, EVP_sha256(),
                 nullptr) != 1)
    return text;
  constexpr char kHex[] = "0123456789abcdef";
  for (unsigned int i = 0; i < digestLength; ++i) {
    text += kHex[digest[i] >> 4];
    text += kHex[digest[i] & 0x0F];
  }
  return text;
}

TrustOutcome checkTrust(std::string_view hostPort, std::string_view fingerprint,
                        std::string_view file) {
  const std::string known = readWholeFile(file);
  std::string_view rest = known;
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.size() <= hostPort.size() || line.compare(0, hostPort.size(), hostPort) != 0 ||
        line[hostPort.size()] != ' ')
      continue;
    return line.substr(hostPort.size() + 1) == fingerprint ? TrustOutcome::Match
                                                           : TrustOutcome::Changed;
  }
  // A file that cannot be written only means the key is asked about again
  // next time; the first contact itself goes on.
  std::ofstream out(std::string(file), std::ios::binary | std::ios::app);
  if (!known.empty() && known.back() != '\n') out << '\n';
  out << hostPort << ' ' << fingerprint << '\n';
  return TrustOutcome::FirstUse;
}

}  // namespace velloran
