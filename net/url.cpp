// URL handling: a few prefix tests of our own, and libcurl's URL API for
// everything that needs real parsing.
#include "net/url.h"

#include <curl/curl.h>

#include <algorithm>
#include <string>

namespace velloran {
namespace {

constexpr std::string_view kGeminiPrefix = "gemini://";
constexpr std::string_view kHttpsPrefix = "https://";

bool startsWith(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

// libcurl does not know gemini; it works on the same URL under https.
std::string swapPrefix(std::string_view url, std::string_view from, std::string_view to) {
  std::string out(to);
  out.append(url.substr(from.size()));
  return out;
}

// One libcurl URL handle, released when the call that made it returns.
class UrlHandle {
 public:
  UrlHandle() : handle_(curl_url()) {}
  ~UrlHandle() {
    if (handle_ != nullptr) curl_url_cleanup(handle_);
  }
  UrlHandle(const UrlHandle&) = delete;
  UrlHandle& operator=(const UrlHandle&) = delete;

  bool valid() const { return handle_ != nullptr; }
  bool setUrl(std::string_view url) {
    const std::string text(url);  // libcurl wants a NUL-terminated text
    return curl_url_set(handle_, CURLUPART_URL, text.c_str(), 0) == CURLUE_OK;
  }
  // Copies a part out; libcurl's own copy is freed on every path.
  bool get(CURLUPart part, std::string& out) {
    char* text = nullptr;
    const CURLUcode code = curl_url_get(handle_, part, &text, 0);
    const bool ok = code == CURLUE_OK && text != nullptr;
    if (ok) out = text;
    curl_free(text);
    return ok;
  }

 private:
  CURLU* handle_;
};

bool resolvePlain(std::string_view base, std::string_view link, std::string& result) {
  UrlHandle url;
  if (!url.valid()) return false;
  if (!base.empty() && !url.setUrl(base)) return false;
  if (!url.setUrl(link)) return false;
  return url.get(CURLUPART_URL, result);
}

}  // namespace

bool hasKnownScheme(std::string_view url) {
  return startsWith(url, "https://") || startsWith(url, "http://") ||
         startsWith(url, "gophers://") || startsWith(url, "gopher://") ||
         startsWith(url, kGeminiPrefix);
}

std::string_view withoutFragment(std::string_view url) {
  return url.substr(0, std::min(url.find('#'), url.size()));
}

bool resolveUrl(std::string_view base, std::string_view link, std::string& result) {
  // A reference that is only a fragment names the base page itself. Some
  // libcurl versions drop the base's last path segment here, which would
  // open its directory instead.
  if (!link.empty() && link[0] == '#' && !base.empty()) {
    std::string whole(withoutFragment(base));
    std::string parsed;
    const std::string checked =
        startsWith(whole, kGeminiPrefix) ? swapPrefix(whole, kGeminiPrefix, kHttpsPrefix) : whole;
    if (!resolvePlain({}, checked, parsed)) return false;  // the base must be a URL
    result = whole.append(link);
    return true;
  }
  if (!startsWith(base, kGeminiPrefix)) return resolvePlain(base, link, result);

  const std::string httpsBase = swapPrefix(base, kGeminiPrefix, kHttpsPrefix);
  const std::string httpsLink = startsWith(link, kGeminiPrefix)
                                    ? swapPrefix(link, kGeminiPrefix, kHttpsPrefix)
                                    : std::string(link);
  // A link that names https itself must stay https after the swap back.
  const bool linkWasHttps = startsWith(link, kHttpsPrefix);
  std::string resolved;
  if (!resolvePlain(httpsBase, httpsLink, resolved)) return false;
  if (startsWith(resolved, kHttpsPrefix) && !linkWasHttps)
    resolved = swapPrefix(resolved, kHttpsPrefix, kGeminiPrefix);
  result = std::move(resolved);
  return true;
}

bool urlPath(std::string_view url, std::string& path) {
  if (startsWith(url, kGeminiPrefix))
    return urlPath(swapPrefix(url, kGeminiPrefix, kHttpsPrefix), path);
  UrlHandle handle;
  if (!handle.valid()) return true;
  if (handle.setUrl(url)) handle.get(CURLUPART_PATH, path);
  return true;
}

bool fileNameFromUrl(std::string_view url, std::string& name) {
  std::string path;
  urlPath(url, path);
  const size_t separator = path.find_last_of("/\\");
  name = separator == std::string::npos ? path : path.substr(separator + 1);
  for (size_t at = name.find("%20"); at != std::string::npos; at = name.find("%20", at + 1))
    name.replace(at, 3, " ");
  // "." and ".." would name the directory itself or its parent, never a file.
  if (name == "." || name == "..") name.clear();
  return true;
}

}  // namespace velloran
