/*
 * Starts libcurl once per process, always after OpenSSL's own start, and gives out easy handles
 * that already trust the certificate authorities; stopNetwork clears the flag, so a later handle
 * starts everything again.
 */
#include "net/network_start.h"

#include "net/certificate_authorities.h"
#include "net/openssl_start.h"

namespace velloran {

namespace {
bool started = false;
}  // namespace

void startNetwork() {
  if (started) return;
  startOpenSsl();  // before libcurl starts OpenSSL its own way
  curl_global_init(CURL_GLOBAL_ALL);
  started = true;
}

bool networkStarted() { return started; }

void stopNetwork() {
  if (!started) return;
  curl_global_cleanup();
  started = false;
}

CURL* newCurlHandle() {
  startNetwork();
  CURL* handle = curl_easy_init();
  if (handle != nullptr) trustCertificateAuthorities(handle);
  return handle;
}

}  // namespace velloran
