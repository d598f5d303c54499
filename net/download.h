#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace velloran {

struct DownloadResult {
  std::string path;         // final path; empty on failure
  std::string contentType;  // on success
  std::string message;      // empty on success
  // A Gemini server trusted on first use whose key could not be saved.
  bool keyNotSaved = false;
};

// What one transfer into a file learnt.
struct DownloadStatus {
  int32_t status = 0;         // HTTP response code or Gemini status
  int64_t contentLength = 0;  // as libcurl reports it; -1 when unknown
  std::string contentType;
  int32_t transferCode = 0;  // a libcurl result code or the sink's own
  int32_t errorKind = 0;     // a FetchError value
  bool keyNotSaved = false;  // the Gemini server's key could not be saved
};

// The write context of a download.
struct FileSink {
  std::FILE* file = nullptr;
  int32_t errorCode = 0;  // set when the size limit is hit
};

inline constexpr std::string_view kDownloadFailed = "Could not download file.";

// The name a download is saved and shown under: C0 and C1 controls and
// the bidirectional controls that can disguise a file's real extension
// become "_".
std::string safeFileName(std::string_view name);

// What Windows makes of some names is not a file of that name: "a:b"
// writes a hidden stream of "a", "CON.txt" the console, and a trailing dot
// or space is dropped. Those characters become "_", and a device name gets
// "_" in front. Applied to download names on Windows only.
std::string windowsFileName(std::string_view name);

bool downloadFile(std::string_view url, std::string_view directory, DownloadResult& result);
bool downloadToFile(std::string_view url, std::string_view filePath, DownloadStatus& status);
bool downloadGemini(std::string_view url, std::string_view filePath, DownloadStatus& status);

size_t fileWriteCallback(char* bytes, size_t size, size_t count, void* userData);
size_t geminiDownloadHeaderCallback(char* bytes, size_t size, size_t count, void* userData);

}  // namespace velloran
