#include "net/certificate_authorities.h"

#include <initializer_list>
#include <string>

#include "platform/command_line.h"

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
  // UTF-8 on every system: OpenSSL opens a UTF-8 name by its wide form on
  // Windows.
  const std::string curlCaBundle = environmentVariable("CURL_CA_BUNDLE");
  const std::string sslCertFile = environmentVariable("SSL_CERT_FILE");
  const char* file = certificateAuthorityFile(curlCaBundle.c_str(), sslCertFile.c_str());
  if (file != nullptr) curl_easy_setopt(handle, CURLOPT_CAINFO, file);
}

}  // namespace velloran
