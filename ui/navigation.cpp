// Moving between documents: opening URLs and files, following links,
// reloading, and stepping through the history ring.
#include "ui/navigation.h"

#include <filesystem>
#include <system_error>

#include "net/fetch.h"
#include "net/gemini_trust.h"
#include "net/response.h"
#include "net/url.h"
#include "ui/history.h"
#include "ui/list_file.h"
#include "ui/local_link.h"
#include "ui/render.h"
#include "ui/selection.h"
#include "ui/server_prompt.h"
#include "ui/ui_state.h"

namespace velloran {
namespace {

constexpr std::string_view kPlainText = "text/plain";

void showFromTop() {
  viewport.x = 0;
  viewport.y = 0;
  relayoutPending = true;
}

// Only regular files are read: a directory would fail inside the read with
// a stream exception, and a named pipe would block the program.
bool loadPageFile(std::string_view path) {
  std::error_code error;
  const auto type = std::filesystem::status(std::filesystem::path(path), error).type();
  if (type != std::filesystem::file_type::regular && type != std::filesystem::file_type::not_found)
    return false;
  return loadLocalFile(path);
}

// A page read from the disk: its links are paths relative to its file, which
// libcurl cannot resolve against. Only the file load says so: a server
// chooses its URL, and must not make its links open files.
bool pageIsLocalFile() { return response.localFile; }

// Every page load goes through here, so that what the fetch could not do
// quietly reaches the status row.
bool fetchPage(std::string_view url) {
  const bool ok = fetchUrl(url);
  if (response.keyNotSaved)
    showStatusMessage("Server trusted for now: its key could not be saved to " +
                      std::string(kKnownHostsFile));
  return ok;
}

void showSlot(const HistoryEntry& entry) {
  if (entry.url == kHistoryPageUrl) {
    showHistory();
    viewport.x = entry.scrollX;
    viewport.y = entry.scrollY;
    relayoutPending = true;
  } else if (hasKnownScheme(entry.url)) {
    const bool ok = fetchPage(entry.url);
    noticeServerQuestion();
    relayoutPending = true;
    // An error page is read from its top.
    viewport.x = ok ? entry.scrollX : 0;
    viewport.y = ok ? entry.scrollY : 0;
  } else if (loadPageFile(entry.url)) {
    viewport.x = entry.scrollX;
    viewport.y = entry.scrollY;
    relayoutPending = true;
  }
}

void leaveCurrentSlot() {
  history.entries[history.current].scrollX = viewport.x;
  history.entries[history.current].scrollY = viewport.y;
}

}  // namespace

bool openUrl(std::string_view url) {
  if (url.empty() || !hasKnownScheme(url)) return false;
  const std::string target(url);  // the caller's text may live in a buffer the fetch reuses
  const bool ok = fetchPage(target);
  noticeServerQuestion();
  history.remember();  // the page on screen is still the one being left
  history.push(target);
  showFromTop();
  return ok;
}

void openFile(std::string_view path) {
  const std::string target(path);
  history.remember();
  history.push(target);
  if (!loadPageFile(target)) {
    clearResponse();
    response.url = response.strings.store(target);
    response.contentType = response.data.store(kPlainText);
    response.appendBody("Could not open file:\n");
    response.appendBody(target);
  }
  showFromTop();
}

bool selectedLinkUrl(std::string& out) {
  if (!linkIsSelected()) return false;
  const std::string link = cleanLinkAddress(selectedLinkRecord().url);
  if (hasKnownScheme(link)) {
    out.append(link);
  } else {
    std::string resolved;
    if (resolveUrl(response.url, link, resolved)) out += resolved;
  }
  return !out.empty();
}

void followSelectedLink() {
  if (!linkIsSelected()) return;
  const std::string link = cleanLinkAddress(selectedLinkRecord().url);
  if (link.empty()) return;
  if (hasKnownScheme(link)) {
    openUrl(link);
    return;
  }
  if (pageIsLocalFile()) {
    std::string path;
    if (localLinkPath(response.url, link, path)) openFile(path);
    return;
  }
  std::string target;
  if (resolveUrl(response.url, link, target)) openUrl(target);
}

void reload() {
  const std::string url(response.url);  // the fetch clears the Response first
  if (hasKnownScheme(url)) {
    if (fetchPage(url)) relayoutPending = true;
    noticeServerQuestion();
  } else if (loadPageFile(url)) {
    relayoutPending = true;
  }
}

void goBack() {
  if (history.current == history.oldest) return;
  leaveCurrentSlot();
  history.current = (history.current + History::kSlots - 1) % History::kSlots;
  if (history.entries[history.current].url.empty()) {
    // The never-used slot 0 at the oldest end: stay on the page.
    if (history.current != history.newest)
      history.current = (history.current + 1) % History::kSlots;
    return;
  }
  showSlot(history.entries[history.current]);
}

void goForward() {
  if (history.current == history.newest) return;
  leaveCurrentSlot();
  history.current = (history.current + 1) % History::kSlots;
  if (history.entries[history.current].url.empty()) return;
  showSlot(history.entries[history.current]);
}

void historyListing(std::string& out) {
  const uint64_t count = (history.newest + History::kSlots - history.oldest) % History::kSlots;
  // One line per entry, whatever the address holds.
  for (uint64_t i = 0; i < count; ++i) {
    appendRecordUrl(history.entries[(history.oldest + i) % History::kSlots].url, out);
    out += '\n';
  }
}

void showHistory() {
  std::string listing;
  historyListing(listing);
  clearResponse();
  response.url = response.strings.store(kHistoryPageUrl);
  response.contentType = response.data.store(kPlainText);
  response.appendBody(listing);
}

void openHistoryPage() {
  history.remember();
  history.push(kHistoryPageUrl);
  showHistory();
  showFromTop();
  titlePending = true;
}

}  // namespace velloran
