#pragma once

#include <string>
#include <string_view>

namespace velloran {

// The schemes the browser fetches. libcurl reads a scheme without regard to
// letter case, so every test here does too: a page reached as HTTP:// is a
// remote page like any other.
enum class Scheme { None, Https, Http, Gophers, Gopher, Gemini };
Scheme urlScheme(std::string_view url);
bool hasKnownScheme(std::string_view url);
// The URL with its known scheme in lower case, as the clients expect it;
// any other text is returned as it is.
std::string withLowerCaseScheme(std::string_view url);
// A link's address as the URL standard reads it: tabs and line breaks in
// it are dropped, so that nothing the page hid in an address can split a
// record or a listing in two.
std::string cleanLinkAddress(std::string_view address);
// The one spelling of a host name that keys trust on first use: ASCII
// letters in lower case, one trailing dot dropped, numeric IPv4 forms
// (127.1, 2130706433, 0x7f.1) as dotted decimal and an IPv6 literal in its
// canonical text, both as libcurl's URL parser prints them. False for a
// host with a byte other than a letter, digit, "-" or "." (an IPv6 literal:
// hex digits, ":" and "." between brackets), or with an empty label.
bool canonicalHost(std::string_view host, std::string& canonical);
// The URL up to its "#", which never goes to a server.
std::string_view withoutFragment(std::string_view url);
bool resolveUrl(std::string_view base, std::string_view link, std::string& result);
bool urlPath(std::string_view url, std::string& path);
bool fileNameFromUrl(std::string_view url, std::string& name);

}  // namespace velloran
