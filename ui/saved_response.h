#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velloran {

// A copy of the Response, taken before a load so that a load the user
// cancels can put back the page that was on screen: its views are kept as
// offsets into copies of the two areas.
struct SavedResponse {
  enum class Area { None, Data, Strings };
  struct View {
    Area area = Area::None;
    uint64_t offset = 0;
    uint64_t size = 0;
  };

  std::string data;
  std::string strings;
  int32_t status = 0;
  int64_t contentLength = 0;
  int32_t transferCode = 0;
  int32_t errorKind = 0;
  bool localFile = false;
  View url;
  View body;
  View contentType;
  View location;
  View meta;
};

void saveResponse(SavedResponse& saved);
void restoreResponse(const SavedResponse& saved);

}  // namespace velloran
