#pragma once

#include <curl/curl.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace velloran {

// How long any transfer may wait, so that a silent server cannot hold the
// browser. Tests shorten them.
struct TransferLimits {
  long connectSeconds = 30;  // name lookup, connect and TLS handshake
  long idleSeconds = 60;     // without a byte arriving
  uint64_t downloadBytes = 650'000'000;
};
extern TransferLimits transferLimits;

// Asked during every transfer that can be cancelled; true stops it. The
// default reads at most one waiting key and answers true for Esc. Tests
// replace it, since no key can be pressed in a unit test.
extern bool (*cancelRequested)();
bool escapeKeyPressed();

// On while the key loop owns the terminal: page loads then show "Loading"
// and the URL on the bottom row, and Esc cancels them. Off in dump mode,
// where the output is the page itself and no key can be read.
extern bool pageLoadFeedback;

// Stands in for curl_easy_init, so that tests can make it fail.
extern CURL* (*createCurlHandle)();

// The bottom-row text for a page being loaded: the URL with control
// characters shown as U+FFFD (a URL may carry escape sequences), cut to
// `width` characters.
std::string loadingLine(std::string_view url, int32_t width);
void showLoadingLine(std::string_view url);

// The progress callback of page loads: it only listens for a cancel.
int pageProgressCallback(void* userData, int64_t total, int64_t received, int64_t uploadTotal,
                         int64_t uploaded);

// The time limits, on a libcurl handle.
void applyTransferLimits(CURL* handle);

}  // namespace velloran
