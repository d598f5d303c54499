#pragma once

#include <curl/curl.h>

namespace velloran {

// libcurl and OpenSSL are set up on the first network transfer, not at
// program start: a local page, a dump of a local file, --help and
// --version never pay for loading OpenSSL's configuration.
void startNetwork();
bool networkStarted();
// Undoes startNetwork at exit; nothing when the network was never used.
void stopNetwork();

// curl_easy_init after startNetwork, with the certificate authorities to
// trust (net/certificate_authorities.h).
CURL* newCurlHandle();

}  // namespace velloran
