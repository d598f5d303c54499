#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velloran {

struct DownloadResult {
  std::string path;         // final path; empty on failure
  std::string contentType;  // on success
  std::string message;      // empty on success
};

bool downloadFile(std::string_view url, std::string_view directory, DownloadResult& result);
int progressCallback(void* userData, int64_t total, int64_t received, int64_t uploadTotal,
                     int64_t uploaded);

}  // namespace velloran
