#include "net/transfer_control.h"

#include <type_traits>

#include "net/network_start.h"

namespace velloran {

TransferLimits transferLimits;
TransferListener transferListener;
CURL* (*createCurlHandle)() = newCurlHandle;

namespace {
bool cancelled = false;
}  // namespace

bool transferCancelled() { return cancelled; }

void notifyTransferStarted(TransferKind kind, std::string_view url) {
  cancelled = false;
  if (transferListener.started != nullptr) transferListener.started(kind, url);
}

// The progress callbacks are written with int64_t and handed to libcurl.
static_assert(std::is_same_v<curl_off_t, int64_t>);

namespace {

int askListener(TransferKind kind, int64_t total, int64_t received) {
  if (transferListener.mayGoOn == nullptr) return 0;
  if (transferListener.mayGoOn(kind, total, received)) return 0;
  cancelled = true;
  return 1;
}

}  // namespace

int pageProgressCallback(void*, int64_t total, int64_t received, int64_t, int64_t) {
  return askListener(TransferKind::Page, total, received);
}

int progressCallback(void*, int64_t total, int64_t received, int64_t, int64_t) {
  return askListener(TransferKind::Download, total, received);
}

void applyTransferLimits(CURL* handle) {
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, transferLimits.connectSeconds);
  // Less than one byte a second over the idle period counts as a stall.
  curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, transferLimits.idleSeconds);
}

}  // namespace velloran
