#pragma once

#include <curl/curl.h>

namespace velloran {

// What each kind of transfer may speak. libcurl knows many more schemes
// (file, telnet, dict, smb, ...), and a URL from a page must never reach
// them, nor a redirect lead there.
inline constexpr const char* kHttpProtocols = "http,https";
inline constexpr const char* kGopherProtocols = "gopher,gophers";

// Limits the handle, and any redirect it might follow, to `protocols`.
void limitProtocols(CURL* handle, const char* protocols);

// The protocols a download of `url` needs: Gopher for a Gopher URL, HTTP
// for the rest.
const char* protocolsFor(const char* url);

}  // namespace velloran
