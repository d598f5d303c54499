#pragma once

// Checks shared by the fuzz targets that fill the Response the way the
// protocol clients do.

#include <cstdlib>
#include <string>
#include <string_view>

#include "document/layouts.h"
#include "net/error_page.h"
#include "net/response.h"
#include "tests/fuzz/terminal_output.h"
#include "ui/relayout.h"
#include "ui/render.h"
#include "ui/ui_state.h"

namespace velloran::fuzz {

inline bool inside(std::string_view view, const StringPool& pool) {
  if (view.empty()) return true;
  return view.data() >= pool.buffer && view.data() + view.size() <= pool.buffer + pool.length;
}

// Every view points into its area, every area within its capacity, and
// the error kind is one the error page knows.
inline void checkResponse() {
  const Response& r = response;
  if (r.data.length > r.data.capacity || r.strings.length > r.strings.capacity) std::abort();
  if (!inside(r.body, r.data) || !inside(r.contentType, r.data) || !inside(r.location, r.data) ||
      !inside(r.meta, r.data) || !inside(r.url, r.strings))
    std::abort();
  if (r.errorKind < 0 || r.errorKind > static_cast<int32_t>(FetchError::InvalidCharsetText))
    std::abort();
}

// What fetchUrl does with a failed fetch, then the frame and the title of
// that page: the server's words in it (a type, a redirect target) reach
// the terminal without a control of their own.
inline void showErrorPage(CapturedOutput& output) {
  const std::string text = describeFetchError();
  const std::string url(response.url);
  clearResponse();
  response.url = response.strings.store(url);
  response.contentType = response.data.store("text/plain");
  response.appendBody(text);
  viewport = {0, 0, 79, 24};
  screenArea = {0, 0, 80, 25};
  relayoutPending = true;
  relayout();
  render();
  updateTitle();
  if (!onlyOwnControls(output.take())) std::abort();
}

}  // namespace velloran::fuzz
