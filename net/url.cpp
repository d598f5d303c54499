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

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHexDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Letters, digits, "-" and dots that separate non-empty labels; the last
// label may be followed by one dot.
bool isHostName(std::string_view host) {
  if (host.empty() || host.front() == '.') return false;
  if (host.find("..") != std::string_view::npos) return false;
  for (char c : host)
    if (!isAsciiLetter(c) && !isDigit(c) && c != '-' && c != '.') return false;
  return true;
}

bool isIpv6Literal(std::string_view host) {
  if (host.size() < 3 || host.front() != '[' || host.back() != ']') return false;
  for (char c : host.substr(1, host.size() - 2))
    if (!isHexDigit(c) && c != ':' && c != '.') return false;
  return true;
}

}  // namespace

bool canonicalHost(std::string_view host, std::string& canonical) {
  const bool literal = isIpv6Literal(host);
  if (!literal && !isHostName(host)) return false;
  if (!literal && host.back() == '.') host.remove_suffix(1);
  if (host.empty()) return false;
  UrlHandle handle;
  std::string parsed;
  if (!handle.valid() || !handle.setUrl("https://" + std::string(host) + "/") ||
      !handle.get(CURLUPART_HOST, parsed) || parsed.empty())
    return false;
  for (char& c : parsed)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  canonical = std::move(parsed);
  return true;
}

Scheme urlScheme(std::string_view url) {
  struct Row {
    std::string_view prefix;
    Scheme scheme;
  };
  static constexpr Row kRows[] = {{"https://", Scheme::Https},
                                  {"http://", Scheme::Http},
                                  {"gophers://", Scheme::Gophers},
                                  {"gopher://", Scheme::Gopher},
                                  {kGeminiPrefix, Scheme::Gemini}};
  for (const Row& row : kRows) {
    if (url.size() < row.prefix.size()) continue;
    bool same = true;
    for (size_t i = 0; i < row.prefix.size() && same; ++i) {
      const char c = url[i];
      same = (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) == row.prefix[i];
    }
    if (same) return row.scheme;
  }
  return Scheme::None;
}

bool hasKnownScheme(std::string_view url) { return urlScheme(url) != Scheme::None; }

std::string withLowerCaseScheme(std::string_view url) {
  std::string out(url);
  if (!hasKnownScheme(url)) return out;
  for (size_t i = 0; i < out.size() && out[i] != ':'; ++i)
    if (out[i] >= 'A' && out[i] <= 'Z') out[i] = static_cast<char>(out[i] - 'A' + 'a');
  return out;
}

std::string cleanLinkAddress(std::string_view address) {
  std::string out;
  out.reserve(address.size());
  for (char c : address)
    if (c != '\t' && c != '\n' && c != '\r') out += c;
  return out;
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
        urlScheme(whole) == Scheme::Gemini ? swapPrefix(whole, kGeminiPrefix, kHttpsPrefix) : whole;
    if (!resolvePlain({}, checked, parsed)) return false;  // the base must be a URL
    result = whole.append(link);
    return true;
  }
  if (urlScheme(base) != Scheme::Gemini) return resolvePlain(base, link, result);

  const std::string httpsBase = swapPrefix(base, kGeminiPrefix, kHttpsPrefix);
  const std::string httpsLink = urlScheme(link) == Scheme::Gemini
                                    ? swapPrefix(link, kGeminiPrefix, kHttpsPrefix)
                                    : std::string(link);
  // A link that names https itself must stay https after the swap back.
  const bool linkWasHttps = urlScheme(link) == Scheme::Https;
  std::string resolved;
  if (!resolvePlain(httpsBase, httpsLink, resolved)) return false;
  if (startsWith(resolved, kHttpsPrefix) && !linkWasHttps)
    resolved = swapPrefix(resolved, kHttpsPrefix, kGeminiPrefix);
  result = std::move(resolved);
  return true;
}

bool urlPath(std::string_view url, std::string& path) {
  if (urlScheme(url) == Scheme::Gemini)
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
