// Client certificates: made, stored, bound to a prefix, sent under it and
// nowhere else; malformed files stop the request and stay as they are.
#include "net/gemini_identity.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "net/fetch.h"
#include "tests/net/net_fixture.h"

namespace velloran {
namespace {

using test::readFile;
using test::writeFile;

class GeminiIdentityTest : public test::NetTest {};

// The scope is "host:port", with 1965 when no port is given, and the path, with "/" when empty;
// query and fragment are dropped, and hostless or non-Gemini URLs are refused.
TEST_F(GeminiIdentityTest, ScopeIsHostPortAndPath) {
  struct Case {
    const char* url;
    bool ok;
    const char* hostPort;
    const char* path;
  };
  const Case cases[] = {
      {"gemini://h/a/b?q=1#f", true, "h:1965", "/a/b"},
      {"gemini://h:1966", true, "h:1966", "/"},
      {"gemini://h?q", true, "h:1965", "/"},
      {"gemini://", false, "", ""},
      {"https://h/", false, "", ""},
  };
  for (const auto& c : cases) {
    std::string hostPort;
    std::string path;
    EXPECT_EQ(identityScope(c.url, hostPort, path), c.ok) << c.url;
    if (!c.ok) continue;
    EXPECT_EQ(hostPort, c.hostPort) << c.url;
    EXPECT_EQ(path, c.path) << c.url;
  }
}

TEST_F(GeminiIdentityTest, MalformedLinesAreNamed) {
  struct Case {
    const char* why;
    std::string text;
    std::string problem;  // empty: the file reads
  };
  const Case cases[] = {
      {"good lines, a blank one and CR LF", "h:1965/ alice\n\nh:7/x bob\r\n", ""},
      {"no name", "h:1965/a alice\nh:1965/b\n",
       "identities.txt line 2 is not \"host:port/path NAME\""},
      {"no port", "h/a alice\n", "identities.txt line 1 is not \"host:port/path NAME\""},
      {"port not a number", "h:x/a alice\n",
       "identities.txt line 1 is not \"host:port/path NAME\""},
      {"no path", "h:1965 alice\n", "identities.txt line 1 is not \"host:port/path NAME\""},
      {"name with a slash", "h:1965/ ../alice\n",
       "identities.txt line 1 is not \"host:port/path NAME\""},
      {"two spaces", "h:1965/  alice\n", "identities.txt line 1 is not \"host:port/path NAME\""},
  };
  for (const auto& c : cases) {
    writeFile("identities.txt", c.text);
    std::vector<IdentityBinding> bindings;
    std::string problem;
    // The result is true exactly when no problem is reported.
    EXPECT_EQ(readIdentityBindings(bindings, problem), c.problem.empty()) << c.why;
    EXPECT_EQ(problem, c.problem) << c.why;
  }
}

// A binding applies only on its own host:port, and only when its path ends at a segment boundary
// of the URL's path: /app covers /app/x but not /apple. When two match, the longer wins, so
// /app/admin/users gets root.
TEST_F(GeminiIdentityTest, LongestWholeSegmentPrefixWins) {
  writeFile("identities.txt", "h:1965/app alice\nh:1965/app/admin root\nh:1966/ other\n");
  struct Case {
    const char* url;
    const char* name;
  };
  const Case cases[] = {
      {"gemini://h/app", "alice"},
      {"gemini://h/app/", "alice"},
      {"gemini://h/app/x?q", "alice"},
      {"gemini://h/app/admin/users", "root"},
      {"gemini://h/apple", ""},
      {"gemini://h/", ""},
      {"gemini://h:1966/anything", "other"},
      {"gemini://other/app", ""},
  };
  for (const auto& c : cases) {
    std::string name;
    std::string problem;
    // An unmatched URL still returns true with an empty name: having no certificate is not a
    // failure.
    EXPECT_TRUE(identityForUrl(c.url, name, problem)) << c.url;
    EXPECT_EQ(name, c.name) << c.url;
  }
}

// createIdentity makes identities/NAME.key and NAME.crt; the key must be readable only by its
// owner (0600) and the certificate self-signed with CN=NAME on the prime256v1 curve.
TEST_F(GeminiIdentityTest, MadeCertificateIsPrivateAndNeverReplaced) {
  std::string problem;
  ASSERT_TRUE(createIdentity("alice", problem)) << problem;
  struct stat key {};
  ASSERT_EQ(stat("identities/alice.key", &key), 0);
  EXPECT_EQ(key.st_mode & 0777, 0600u);
  // openssl reads the certificate back; its errors are discarded, so a bad file shows as missing
  // text.
  const std::string text = test::commandOutput(
      "openssl x509 -in identities/alice.crt -noout -subject -issuer -ext basicConstraints "
      "-text 2>/dev/null");
  EXPECT_NE(text.find("subject=CN = alice"), std::string::npos) << text;
  EXPECT_NE(text.find("issuer=CN = alice"), std::string::npos) << text;
  EXPECT_NE(text.find("prime256v1"), std::string::npos) << text;
  // Five years from today.
  const std::string end = test::commandOutput(
      "openssl x509 -in identities/alice.crt -noout -checkend $((5*365*86400 - 86400)) && "
      "! openssl x509 -in identities/alice.crt -noout -checkend $((5*366*86400)) && echo ok");
  // The certificate must still be valid 1,824 days on (157,593,600 seconds) and expire within
  // 1,830 days (158,112,000 seconds); only then does "ok" end the output.
  EXPECT_EQ(end.substr(end.size() - 3), "ok\n") << end;
  // A successful create leaves no alice.key.tmp behind.
  EXPECT_FALSE(std::filesystem::exists("identities/alice.key.tmp"));

  // A second create of the same name fails with a message naming it and leaves the key bytes as
  // they were.
  const std::string before = readFile("identities/alice.key");
  EXPECT_FALSE(createIdentity("alice", problem));
  EXPECT_EQ(problem, "A certificate named alice already exists");
  EXPECT_EQ(readFile("identities/alice.key"), before);
  // Each of these names is refused, among them the empty one, a hidden-file name, one with a slash
  // and one with a space.
  for (const char* bad : {"", ".hidden", "a/b", "a b", "\xC3\xA9"}) {
    EXPECT_FALSE(createIdentity(bad, problem)) << bad;
  }
}

// Each test here gets a fresh server certificate and a scripted Gemini server that is given the
// scratch identities directory.
class GeminiIdentityServerTest : public GeminiIdentityTest {
 protected:
  void SetUp() override {
    GeminiIdentityTest::SetUp();
    ASSERT_TRUE(test::makeCertificate(scratch.path(), "server"));
    ASSERT_TRUE(test::startScriptedGemini(server, scratch.path(), "server", 0,
                                          scratch.path() / "identities"));
  }
  // The host and port here are the "host:port" the identity lines are matched against.
  std::string url(const std::string& path) const {
    return "gemini://127.0.0.1:" + std::to_string(server.port) + path;
  }
  test::ServerProcess server;
};

// Unbound, /private answers 60. Binding from a URL with a query stores only host:port/path, and
// /privateer stays unbound because it does not end at a segment boundary of /private.
TEST_F(GeminiIdentityServerTest, CertificateGoesUnderItsPrefixOnly) {
  EXPECT_FALSE(fetchUrl(url("/private")));
  EXPECT_EQ(response.status, 60);
  EXPECT_EQ(body(), "Gemini error:\n60 (Client Certificates)\nSign in with a certificate");

  std::string problem;
  ASSERT_TRUE(createIdentity("alice", problem)) << problem;
  ASSERT_TRUE(bindIdentity(url("/private?from=here"), "alice", problem)) << problem;
  EXPECT_EQ(readFile("identities.txt"),
            "127.0.0.1:" + std::to_string(server.port) + "/private alice\n");
  struct Case {
    const char* path;
    std::string page;
  };
  const Case cases[] = {
      {"/private", "# Hello alice\n"},
      {"/private/inner", "# Hello alice\n"},
      {"/privateer", "# Certificate: none\n"},
      {"/public", "# Certificate: none\n"},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(fetchUrl(url(c.path))) << c.path;
    EXPECT_EQ(body(), c.page) << c.path;
  }

  // Off again for the page: the server asks once more.
  std::string name;
  // Unbinding from a deeper URL finds the binding whose prefix covers it and returns its name.
  ASSERT_TRUE(unbindIdentity(url("/private/inner"), name, problem)) << problem;
  EXPECT_EQ(name, "alice");
  EXPECT_EQ(readFile("identities.txt"), "");
  EXPECT_FALSE(fetchUrl(url("/private")));
  EXPECT_EQ(response.status, 60);
}

// A malformed list, a key file of junk, or a bound name without its certificate each stop the
// fetch before any request is logged, and neither file is rewritten.
TEST_F(GeminiIdentityServerTest, UnreadableFilesStopTheRequestAndStay) {
  std::string problem;
  ASSERT_TRUE(createIdentity("alice", problem)) << problem;
  const std::string line = "127.0.0.1:" + std::to_string(server.port) + "/private alice\n";
  struct Case {
    const char* why;
    std::string identities;
    std::string key;  // empty: the key as made
    std::string page;
  };
  const std::string goodKey = readFile("identities/alice.key");
  const Case cases[] = {
      {"malformed line", line + "garbage\n", "",
       "Gemini error:\nClient certificate not usable: identities.txt line 2 is not "
       "\"host:port/path NAME\""},
      {"key file of junk", line, "not a key\n",
       "Gemini error:\nClient certificate not usable: identities/alice.key holds no private key"},
      {"certificate without its file",
       "127.0.0.1:" + std::to_string(server.port) + "/private bob\n", "",
       "Gemini error:\nClient certificate not usable: cannot read identities/bob.crt"},
  };
  for (const auto& c : cases) {
    writeFile("identities.txt", c.identities);
    // The good key is put back for every row, so each row carries only its own fault.
    writeFile("identities/alice.key", c.key.empty() ? goodKey : c.key);
    // The log is removed so that, after the fetch, it holds only this row's request.
    std::filesystem::remove(scratch.path() / "requests.log");
    EXPECT_FALSE(fetchUrl(url("/private"))) << c.why;
    EXPECT_EQ(body(), c.page) << c.why;
    EXPECT_EQ(readFile(scratch.path() / "requests.log"), "") << c.why << ": the request went out";
    EXPECT_EQ(readFile("identities.txt"), c.identities) << c.why;
    EXPECT_EQ(readFile("identities/alice.key"), c.key.empty() ? goodKey : c.key) << c.why;
  }
  // Nothing rewrites a list it cannot read.
  const std::string malformed = line + "garbage\n";
  writeFile("identities.txt", malformed);
  std::string name;
  // Bind and unbind both refuse while the list cannot be read, and the file keeps its bytes.
  EXPECT_FALSE(bindIdentity(url("/other"), "alice", problem));
  EXPECT_FALSE(unbindIdentity(url("/private"), name, problem));
  EXPECT_EQ(readFile("identities.txt"), malformed);
}

}  // namespace
}  // namespace velloran
