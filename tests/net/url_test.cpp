/*
 * Table-driven checks of the URL helpers: scheme detection and lower-casing, removing tabs and
 * line breaks from link addresses, canonical host keys, resolving references against a base, and
 * taking the path and file name from a URL. Each test loops over its cases and streams the input
 * into the failure message, so a failing row names itself. The cases fix edge rules such as
 * case-blind scheme prefixes, fragment-only references, and what stays untouched when a call
 * fails.
 */
#include "net/url.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velloran {
namespace {

// libcurl reads a scheme without regard to case, and so does the browser.
TEST(HasKnownScheme, PrefixesAreExactButIgnoreCase) {
  const struct {
    const char* url;
    bool known;
  } cases[] = {
      {"https://", true},       {"https://host/", true},
      {"http://host", true},    {"http://", true},
      {"http:/x", false},       {"HTTP://host", true},
      {"gophers://", true},     {"gopher://host/1", true},
      {"gopher:/", false},      {"gemini://", true},
      {"gemini:/x", false},     {"Gemini://host", true},
      {"host.example", false},  {"", false},
      {"mailto:a@b", false},    {"file:///etc/passwd", false},
      {" https://host", false}, {"GOPHERS://h", true},
  };
  for (const auto& c : cases) EXPECT_EQ(hasKnownScheme(c.url), c.known) << c.url;
}

// Only the scheme is lowered, and only a known one: host and path keep their case, "FILE:" stays
// as it is, and text without a scheme passes through unchanged.
TEST(WithLowerCaseScheme, OnlyTheKnownSchemeChanges) {
  const struct {
    const char* url;
    const char* expected;
  } cases[] = {
      {"HTTP://Host/Path", "http://Host/Path"},
      {"GeMiNi://H/", "gemini://H/"},
      {"gopher://h/1/", "gopher://h/1/"},
      {"FILE:///etc/passwd", "FILE:///etc/passwd"},
      {"notes.GMI", "notes.GMI"},
  };
  for (const auto& c : cases) EXPECT_EQ(withLowerCaseScheme(c.url), c.expected) << c.url;
}

// Tab, CR and LF are removed wherever they stand; a space and an ESC byte pass through.
TEST(CleanLinkAddress, DropsTabsAndLineBreaksOnly) {
  const struct {
    const char* address;
    const char* expected;
  } cases[] = {
      {"https://h/a\nb", "https://h/ab"},
      {"\thttps://h/\r\n", "https://h/"},
      {"a b\x1b", "a b\x1b"},  // other controls are the record writers' business
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(cleanLinkAddress(c.address), c.expected) << c.address;
}

// Every spelling of one host gives one known_hosts key; a host that is no
// name or address is refused before any lookup.
TEST(CanonicalHost, OneSpellingPerHost) {
  // Every IPv4 spelling comes out as dotted decimal: the short form, a single number, hex and
  // octal parts, and a trailing dot. IPv6 inside brackets is compressed and lower-cased.
  // Underscores, empty labels, percent escapes, control or non-ASCII bytes, zone ids and
  // unbalanced brackets are refused.
  const struct {
    const char* host;
    const char* canonical;  // null: refused
  } cases[] = {
      {"localhost", "localhost"},
      {"LOCALHOST", "localhost"},
      {"LocalHost", "localhost"},
      {"localhost.", "localhost"},
      {"127.0.0.1", "127.0.0.1"},
      {"127.1", "127.0.0.1"},
      {"2130706433", "127.0.0.1"},
      {"0x7f.1", "127.0.0.1"},
      {"0X7F.0.0.1", "127.0.0.1"},
      {"0177.0.0.1", "127.0.0.1"},
      {"127.0.0.1.", "127.0.0.1"},
      {"[::1]", "[::1]"},
      {"[0:0:0:0:0:0:0:1]", "[::1]"},
      {"[::FFFF:7F00:1]", "[::ffff:7f00:1]"},
      {"xn--bcher-kva.example", "xn--bcher-kva.example"},
      {"", nullptr},
      {".", nullptr},
      {"..", nullptr},
      {"a..b", nullptr},
      {".a", nullptr},
      {"a_b", nullptr},
      {"user@host", nullptr},
      {"h%2e", nullptr},
      {"h\x1b", nullptr},
      {"h\xC3\xA9", nullptr},
      {"h o", nullptr},
      {"[::1", nullptr},
      {"[fe80::1%eth0]", nullptr},
      {"[]", nullptr},
  };
  // The output is compared only on success; for a refused host the test does not check it.
  for (const auto& c : cases) {
    std::string canonical = "untouched";
    const bool ok = canonicalHost(c.host, canonical);
    EXPECT_EQ(ok, c.canonical != nullptr) << c.host;
    if (ok) {
      EXPECT_EQ(canonical, c.canonical) << c.host;
    }
  }
}

// An http base refuses a gemini link, while a gemini base accepts http and https links. An empty
// base works only with an absolute link, and a base that is not a URL fails.
TEST(ResolveUrl, ResolvesAgainstTheBase) {
  const struct {
    const char* base;
    const char* link;
    bool ok;
    const char* expected;
  } cases[] = {
      {"http://host/a/b", "c", true, "http://host/a/c"},
      {"http://host/a/b", "/root", true, "http://host/root"},
      {"http://host/a/b", "?q=1", true, "http://host/a/b?q=1"},
      {"https://host/a/", "../up.html", true, "https://host/up.html"},
      {"gemini://host/dir/page.gmi", "../x.gmi", true, "gemini://host/x.gmi"},
      {"gemini://host/dir/page.gmi", "sub/y.gmi", true, "gemini://host/dir/sub/y.gmi"},
      {"gemini://host/a", "//other/b", true, "gemini://other/b"},
      {"gemini://host/a", "https://x/", true, "https://x/"},
      {"gemini://host/a", "gemini://elsewhere/p", true, "gemini://elsewhere/p"},
      {"gemini://host/a", "http://plain/", true, "http://plain/"},
      {"gemini://host/a", "b?u=gemini://z/", true, "gemini://host/b?u=gemini://z/"},
      {"http://host/a", "gemini://x/", false, ""},
      {"http://host/a", "mailto:someone@example.org", false, ""},
      {"", "b/c", false, ""},
      {"", "https://host/x", true, "https://host/x"},
      {"docs/start.gmi", "README.md", false, ""},
      {"not a url", "x", false, ""},
      // A reference that is only a fragment stays on the page, last segment included.
      {"http://host/nodejs/README.md", "#download", true, "http://host/nodejs/README.md#download"},
      {"http://host/a/b?q=1#old", "#new", true, "http://host/a/b?q=1#new"},
      {"gemini://host/dir/page.gmi", "#x", true, "gemini://host/dir/page.gmi#x"},
      {"http://host/dir/", "#", true, "http://host/dir/#"},
      {"docs/start.gmi", "#x", false, ""},
      {"", "#x", false, ""},
  };
  // result starts empty for each case, so the expected "" on failure also shows that nothing was
  // written.
  for (const auto& c : cases) {
    std::string result;
    EXPECT_EQ(resolveUrl(c.base, c.link, result), c.ok) << c.base << " + " << c.link;
    EXPECT_EQ(result, c.expected) << c.base << " + " << c.link;
  }
}

// A failed resolve must neither clear nor partly write the caller's string, whatever the base
// scheme.
TEST(ResolveUrl, FailureLeavesTheResultAlone) {
  std::string result = "kept";
  EXPECT_FALSE(resolveUrl("http://host/", "mailto:x@y", result));
  EXPECT_EQ(result, "kept");
  EXPECT_FALSE(resolveUrl("gemini://host/", "mailto:x@y", result));
  EXPECT_EQ(result, "kept");
}

// urlPath returns true even for empty or unparsable input and gives "" then. Query and fragment
// are cut off, percent escapes stay, and a URL without a path gives "/".
TEST(UrlPath, TakesThePathStillEncoded) {
  const struct {
    const char* url;
    const char* path;
  } cases[] = {
      {"https://host/dir/my%20file.zip", "/dir/my%20file.zip"},
      {"gemini://host/f.gmi?q=1", "/f.gmi"},
      {"https://host", "/"},
      {"http://host/a#frag", "/a"},
      {"no scheme here", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    std::string path;
    EXPECT_TRUE(urlPath(c.url, path));
    EXPECT_EQ(path, c.path) << c.url;
  }
}

// Only %20 is decoded, to a space; %41 and %2e%2e stay as they are. Backslashes split segments as
// slashes do. A trailing slash, a lone "." or no path gives an empty name, and the call still
// returns true.
TEST(FileNameFromUrl, TakesTheLastSegment) {
  const struct {
    const char* url;
    const char* name;
  } cases[] = {
      {"https://host/dir/my%20file.zip", "my file.zip"},
      {"https://host/dir/a%20b%20c.txt", "a b c.txt"},
      {"https://host/dir/%41.txt", "%41.txt"},
      {"https://host/dir/", ""},
      {"gemini://host/f.gmi?q=1", "f.gmi"},
      {"https://host", ""},
      {"https://host/dir/a\\b\\c.bin", "c.bin"},
      {"https://host/x/%2e%2e", "%2e%2e"},
      {"https://host/x/.", ""},
      {"unparsable", ""},
  };
  for (const auto& c : cases) {
    std::string name;
    EXPECT_TRUE(fileNameFromUrl(c.url, name));
    EXPECT_EQ(name, c.name) << c.url;
  }
}

}  // namespace
}  // namespace velloran
