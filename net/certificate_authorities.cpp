#include "net/certificate_authorities.h"

#include <cstdlib>
#include <initializer_list>

namespace velloran {

const char* certificateAuthorityFile(const char* curlCaBundle, const char* sslCertFile) {
  for (const char* file : {curlCaBundle, sslCertFile})
    if (file != nullptr && *file != '\0') return file;
  return nullptr;
}

void trustCertificateAuthorities(CURL* handle) {
#ifdef _WIN32
  // The Windows libcurl knows no bundle file: the system's store of root
  // certificates takes its place.
  curl_easy_setopt(handle, CURLOPT_SSL_OPTIONS, static_cast<long>(CURLSSLOPT_NATIVE_CA));
#endif
  const char* file =
      certificateAuthorityFile(std::getenv("CURL_CA_BUNDLE"), std::getenv("SSL_CERT_FILE"));
  if (file != nullptr) curl_easy_setopt(handle, CURLOPT_CAINFO, file);
}

}  // namespace velloran
