// Moving between documents: opening URLs and files, following links,
// reloading, and stepping through the history ring.
#include "ui/navigation.h"

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <system_error>

#include "core/file_path.h"
#include "document/flat_document.h"
#include "document/layout_dispatch.h"
#include "net/fetch.h"
#include "net/gemini_trust.h"
#include "net/response.h"
#include "net/transfer_control.h"
#include "net/url.h"
#include "platform/file_stream.h"
#include "ui/history.h"
#include "ui/list_file.h"
#include "ui/local_link.h"
#include "ui/render.h"
#include "ui/saved_response.h"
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
  const auto type = std::filesystem::status(pathFromUtf8(path), error).type();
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

enum class Load { Shown, Failed, Cancelled };

// fetchUrl, except that a load the user cancels leaves the page on screen
// and its Response as they were, and says so.
Load loadUrl(std::string_view url) {
  static SavedResponse saved;  // kept, so its buffers are reused
  saveResponse(saved);
  const bool ok = fetchPage(url);
  if (!ok && transferCancelled()) {
    restoreResponse(saved);
    showStatusMessage("Cancelled");
    redrawPending = true;
    return Load::Cancelled;
  }
  if (ok && static_cast<FetchError>(response.errorKind) == FetchError::OutOfMemory)
    showStatusMessage("Page too large: only its first 1,000,000 bytes are shown");
  return ok ? Load::Shown : Load::Failed;
}

// False when the user cancelled the load.
bool showSlot(const HistoryEntry& entry) {
  if (entry.url == kHistoryPageUrl) {
    showHistory();
    viewport.x = entry.scrollX;
    viewport.y = entry.scrollY;
    relayoutPending = true;
  } else if (hasKnownScheme(entry.url)) {
    const Load load = loadUrl(entry.url);
    if (load == Load::Cancelled) return false;
    noticeServerQuestion();
    relayoutPending = true;
    // An error page is read from its top.
    viewport.x = load == Load::Shown ? entry.scrollX : 0;
    viewport.y = load == Load::Shown ? entry.scrollY : 0;
  } else if (loadPageFile(entry.url)) {
    viewport.x = entry.scrollX;
    viewport.y = entry.scrollY;
    relayoutPending = true;
  }
  return true;
}

// A link that is only "#name" stays on the page: the view moves to the
// anchor, and the move is a step in the history like any link.
void followFragment(std::string_view link) {
  const std::string page(document.url);
  history.remember();
  // A file path keeps no fragment: it would name no file when reopened.
  history.push(pageIsLocalFile() ? page : std::string(withoutFragment(page)) + std::string(link));
  selectedLink = -1;
  findMark = {};
  scrollToAnchor(document, link.substr(1), viewport);
  redrawPending = true;
}

void leaveCurrentSlot() {
  history.entries[history.current].scrollX = viewport.x;
  history.entries[history.current].scrollY = viewport.y;
}

}  // namespace

bool openUrl(std::string_view url) {
  if (url.empty() || !hasKnownScheme(url)) return false;
  const std::string target(url);  // the caller's text may live in a buffer the fetch reuses
  const Load load = loadUrl(target);
  if (load == Load::Cancelled) return false;
  noticeServerQuestion();
  history.remember();  // the page on screen is still the one being left
  history.push(target);
  showFromTop();
  return load == Load::Shown;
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
    const std::string why = whyFileCannotOpen(target);
    if (!why.empty()) response.appendBody("\n" + why);
  }
  showFromTop();
}

std::string whyFileCannotOpen(std::string_view path) {
  const std::string name(path);
  const std::filesystem::path filePath = pathFromUtf8(path);
  std::error_code error;
  const auto status = std::filesystem::status(filePath, error);
  if (status.type() == std::filesystem::file_type::not_found) return "No such file: " + name;
  if (error) return "Cannot read " + name;
  if (status.type() == std::filesystem::file_type::directory) return "Is a directory: " + name;
  if (status.type() != std::filesystem::file_type::regular) return "Not a regular file: " + name;
  bool known = false;
  std::string extensions;
  for (size_t i = 0; i < std::size(contentTypeTable); ++i) {
    known = known || path.ends_with(contentTypeTable[i].extension);
    if (i > 0) extensions += ", ";
    extensions += contentTypeTable[i].extension;
  }
  if (!known) {
    const std::string file = utf8FromPath(filePath.filename());
    const size_t dot = file.rfind('.');
    const std::string kind = dot == std::string::npos || dot == 0 ? "files without an extension"
                                                                  : file.substr(dot) + " files";
    return "Cannot show " + kind + " (only " + extensions + ")";
  }
  if (std::filesystem::file_size(filePath, error) == 0 && !error) return "Empty file: " + name;
  std::FILE* file = openFileStream(filePath, "rb");
  if (file == nullptr) return "Cannot read " + name;
  std::fclose(file);
  return {};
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
  if (link[0] == '#') return followFragment(link);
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
    const Load load = loadUrl(url);
    if (load == Load::Shown) relayoutPending = true;
    if (load != Load::Cancelled) noticeServerQuestion();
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
  // A cancelled load leaves the history on the page still shown.
  if (!showSlot(history.entries[history.current]))
    history.current = (history.current + 1) % History::kSlots;
}

void goForward() {
  if (history.current == history.newest) return;
  leaveCurrentSlot();
  history.current = (history.current + 1) % History::kSlots;
  if (history.entries[history.current].url.empty()) return;
  if (!showSlot(history.entries[history.current]))
    history.current = (history.current + History::kSlots - 1) % History::kSlots;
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
