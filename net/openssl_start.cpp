#include "net/openssl_start.h"

#include <openssl/ssl.h>

namespace velloran {

namespace {
bool started = false;
}  // namespace

void startOpenSsl() {
  if (started) return;
#ifdef _WIN32
  // OpenSSL reads openssl.cnf from the directory named when it was built,
  // and on Windows any user may create that directory: a file planted
  // there could load a module into the browser. Started once without its
  // configuration, OpenSSL never reads one later, whoever asks.
  OPENSSL_init_ssl(OPENSSL_INIT_NO_LOAD_CONFIG, nullptr);
#endif
  started = true;
}

}  // namespace velloran
