// Placeholders until the network code lands; each is removed as it is written.
#include "net/download.h"
#include "net/fetch.h"
#include "net/url.h"

namespace velloran {

bool hasKnownScheme(std::string_view) { return false; }
bool resolveUrl(std::string_view, std::string_view, std::string&) { return false; }
bool urlPath(std::string_view, std::string&) { return true; }
bool fileNameFromUrl(std::string_view, std::string&) { return true; }
bool fetchUrl(std::string_view) { return false; }
bool fetchByScheme(std::string_view, Response&) { return false; }
bool downloadFile(std::string_view, std::string_view, DownloadResult&) { return false; }
int progressCallback(void*, int64_t, int64_t, int64_t, int64_t) { return 0; }

}  // namespace velloran
