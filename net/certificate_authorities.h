#pragma once

#include <curl/curl.h>

namespace velloran {

// Which certificate authorities an https or gophers server is checked
// against. By default, the system's: on Windows its store of root
// certificates, elsewhere the bundle libcurl was built to read. A file
// named by CURL_CA_BUNDLE, or else by SSL_CERT_FILE, is read as well (on
// Windows) or instead of the bundle (elsewhere), as curl's own tool does:
// that is how a test, or a network with its own authority, is trusted.
void trustCertificateAuthorities(CURL* handle);

// The file of the two variables' values that is read: null when both are
// unset or empty.
const char* certificateAuthorityFile(const char* curlCaBundle, const char* sslCertFile);

}  // namespace velloran
