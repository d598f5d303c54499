/*
 * Saves and restores the global Response across a load. saveResponse copies its data and strings
 * areas into owned strings and records each string view as an area, an offset and a size.
 * restoreResponse copies the areas back into the live buffers and rebuilds each view from the
 * buffer base plus the offset. The views can be rebuilt only after the areas are filled again.
 */
#include "ui/saved_response.h"

#include <cstring>

#include "net/response.h"

namespace velloran {
namespace {

// True only when the whole view lies within the used length of the pool; a view that reaches past
// the length counts as outside.
bool inside(std::string_view view, const StringPool& pool) {
  return view.data() >= pool.buffer && view.data() + view.size() <= pool.buffer + pool.length;
}

// Views outside both areas are empty or constant texts: nothing to keep.
SavedResponse::View saveView(std::string_view view) {
  // An empty view is saved as None even when it points into an area.
  if (view.empty()) return {};
  if (inside(view, response.data))
    return {SavedResponse::Area::Data, static_cast<uint64_t>(view.data() - response.data.buffer),
            view.size()};
  if (inside(view, response.strings))
    return {SavedResponse::Area::Strings,
            static_cast<uint64_t>(view.data() - response.strings.buffer), view.size()};
  return {};
}

// Views are rebuilt on the live buffers, not the saved copies: a body saved at offset 40 with size
// 100 becomes data.buffer + 40 for 100 bytes. None gives an empty view.
std::string_view restoreView(const SavedResponse::View& view) {
  switch (view.area) {
    case SavedResponse::Area::Data:
      return {response.data.buffer + view.offset, view.size};
    case SavedResponse::Area::Strings:
      return {response.strings.buffer + view.offset, view.size};
    case SavedResponse::Area::None:
      break;
  }
  return {};
}

}  // namespace

void saveResponse(SavedResponse& saved) {
  saved.data.assign(response.data.buffer, response.data.length);
  saved.strings.assign(response.strings.buffer, response.strings.length);
  saved.status = response.status;
  saved.contentLength = response.contentLength;
  saved.transferCode = response.transferCode;
  saved.errorKind = response.errorKind;
  saved.localFile = response.localFile;
  saved.url = saveView(response.url);
  saved.body = saveView(response.body);
  saved.contentType = saveView(response.contentType);
  saved.location = saveView(response.location);
  saved.meta = saveView(response.meta);
}

void restoreResponse(const SavedResponse& saved) {
  // The response is cleared first, then the areas are refilled, and the views are set last because
  // they point into the refilled areas.
  clearResponse();
  // The copies came out of these very areas, so they fit.
  std::memcpy(response.data.buffer, saved.data.data(), saved.data.size());
  response.data.length = saved.data.size();
  std::memcpy(response.strings.buffer, saved.strings.data(), saved.strings.size());
  response.strings.length = saved.strings.size();
  response.status = saved.status;
  response.contentLength = saved.contentLength;
  response.transferCode = saved.transferCode;
  response.errorKind = saved.errorKind;
  response.localFile = saved.localFile;
  response.url = restoreView(saved.url);
  response.body = restoreView(saved.body);
  response.contentType = restoreView(saved.contentType);
  response.location = restoreView(saved.location);
  response.meta = restoreView(saved.meta);
}

}  // namespace velloran
