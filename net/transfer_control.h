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

// What a transfer is for: a page replaces the Response, a download fills a
// file.
enum class TransferKind { Page, Download };

// How a transfer tells whoever shows it to the user what it is doing. The
// network code never draws and never reads keys: the key loop installs a
// listener while it owns the terminal, tests install their own, and with
// none a transfer runs silently to its end.
struct TransferListener {
  // A transfer of `url` begins.
  void (*started)(TransferKind kind, std::string_view url) = nullptr;
  // `received` bytes so far, of `total` (0 or less: not announced). The
  // answer is whether the transfer may go on.
  bool (*mayGoOn)(TransferKind kind, int64_t total, int64_t received) = nullptr;
};
extern TransferListener transferListener;

// Also forgets whether the previous transfer was cancelled.
void notifyTransferStarted(TransferKind kind, std::string_view url);
// Whether the listener stopped the transfer last started: the user gave up
// on it, so it is no failure to report.
bool transferCancelled();

// Stands in for curl_easy_init, so that tests can make it fail.
extern CURL* (*createCurlHandle)();

// The progress callbacks handed to libcurl and to the Gemini transport, one
// for page loads and one for downloads: each passes the counts on to the
// listener and stops the transfer (non-zero) when it says so.
int pageProgressCallback(void* userData, int64_t total, int64_t received, int64_t uploadTotal,
                         int64_t uploaded);
int progressCallback(void* userData, int64_t total, int64_t received, int64_t uploadTotal,
                     int64_t uploaded);

// The time limits, on a libcurl handle.
void applyTransferLimits(CURL* handle);

}  // namespace velloran
