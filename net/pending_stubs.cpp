// Placeholders until the network code lands; each is removed as it is written.
#include "net/download.h"
#include "net/fetch.h"

namespace velloran {

bool fetchUrl(std::string_view) { return false; }
bool fetchByScheme(std::string_view, Response&) { return false; }
bool downloadFile(std::string_view, std::string_view, DownloadResult&) { return false; }
int progressCallback(void*, int64_t, int64_t, int64_t, int64_t) { return 0; }

}  // namespace velloran
