// The URL helpers, and the local-link path of local pages, on arbitrary
// text: no crash, no leak, and results that keep their promises.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "net/url.h"
#include "ui/local_link.h"

using namespace velloran;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t split = input.find('\n');
  const std::string_view base = split == std::string_view::npos ? input : input.substr(0, split);
  const std::string_view link =
      split == std::string_view::npos ? std::string_view{} : input.substr(split + 1);

  hasKnownScheme(input);
  std::string resolved;
  if (resolveUrl(base, link, resolved) && resolved.empty()) std::abort();
  std::string path;
  if (!urlPath(input, path)) std::abort();
  std::string name;
  if (!fileNameFromUrl(input, name)) std::abort();
  if (name == "." || name == ".." || name.find('/') != std::string::npos ||
      name.find('\\') != std::string::npos)
    std::abort();
  // A link on a local page, taken as a path: never a NUL inside, which
  // would cut the name the system call sees.
  std::string local;
  if (localLinkPath(base, link, local) && local.find('\0') != std::string::npos) std::abort();
  return 0;
}
