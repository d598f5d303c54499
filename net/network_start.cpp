#include "net/network_start.h"

namespace velloran {

namespace {
bool started = false;
}  // namespace

void startNetwork() {
  if (started) return;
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
  return curl_easy_init();
}

}  // namespace velloran
