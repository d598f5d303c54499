/*
 * Tests the trust-on-first-use check for server keys: the fingerprint format, and how checkTrust
 * compares a host:port and a key against known_hosts.txt in the working directory. Each table case
 * deletes the file, plants optional prior contents, calls checkTrust, then compares both the
 * outcome and the exact file bytes afterwards. This shows that only a first contact appends a
 * line, while Match and Changed leave the file as it was. A second table plants things that are
 * not readable files and expects Unreadable or FirstUseNotSaved rather than a silent first use.
 */
#include "net/gemini_trust.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/core/scratch_folder.h"

namespace velloran {
namespace {

// Binary mode keeps a planted "\r\n" as written; text mode on Windows would alter line ends.
void writeFile(const std::filesystem::path& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

// Reads back byte for byte, CR included; a file that does not exist reads as an empty string.
std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

constexpr const char* kKeyA = "SHA256:aaaa";
constexpr const char* kKeyB = "SHA256:bbbb";

TEST(GeminiTrustTest, FingerprintIsLowercaseSha256) {
  // The standard SHA-256 digest of "abc", in lowercase hex behind the "SHA256:" prefix.
  EXPECT_EQ(keyFingerprint("abc"),
            "SHA256:ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(GeminiTrustTest, KnownHostsFileDecides) {
  struct Case {
    const char* name;
    std::string before;
    const char* key;
    TrustOutcome outcome;
    std::string after;
  };
  // Entries match on the whole host:port token and the whole key: "host:19650" and "ahost:1965"
  // are other servers, and "SHA256:aaaaa" against a stored "SHA256:aaaa" counts as Changed. A new
  // line goes at the end, with a line end added first when the last line has none.
  const Case cases[] = {
      {"first contact, no file", "", kKeyA, TrustOutcome::FirstUse, "host:1965 SHA256:aaaa\n"},
      {"same key", "host:1965 SHA256:aaaa\n", kKeyA, TrustOutcome::Match,
       "host:1965 SHA256:aaaa\n"},
      {"other key", "host:1965 SHA256:aaaa\n", kKeyB, TrustOutcome::Changed,
       "host:1965 SHA256:aaaa\n"},
      {"line written on Windows", "host:1965 SHA256:aaaa\r\n", kKeyA, TrustOutcome::Match,
       "host:1965 SHA256:aaaa\r\n"},
      {"other port is another server", "host:19650 SHA256:bbbb\nhost:1966 SHA256:bbbb\n", kKeyA,
       TrustOutcome::FirstUse,
       "host:19650 SHA256:bbbb\nhost:1966 SHA256:bbbb\nhost:1965 SHA256:aaaa\n"},
      {"longer host name is another server", "ahost:1965 SHA256:bbbb\n", kKeyA,
       TrustOutcome::FirstUse, "ahost:1965 SHA256:bbbb\nhost:1965 SHA256:aaaa\n"},
      {"last line without line end", "other:1965 SHA256:bbbb", kKeyA, TrustOutcome::FirstUse,
       "other:1965 SHA256:bbbb\nhost:1965 SHA256:aaaa\n"},
      {"key longer than the stored one", "host:1965 SHA256:aaaa\n", "SHA256:aaaaa",
       TrustOutcome::Changed, "host:1965 SHA256:aaaa\n"},
  };
  testing::WorkingScratchFolder scratch;
  for (const auto& c : cases) {
    // Each case starts with no file; removing a file that is not there is no error.
    std::filesystem::remove("known_hosts.txt");
    // An empty "before" means no file at all, not an empty one.
    if (!c.before.empty()) writeFile("known_hosts.txt", c.before);
    EXPECT_EQ(checkTrust("host:1965", c.key), c.outcome) << c.name;
    // Checked even for Changed: a changed key is never written over the stored one.
    EXPECT_EQ(readFile("known_hosts.txt"), c.after) << c.name;
  }
}

// A file that cannot be read must not pass as one that knows no server,
// and one that takes no write must say so.
TEST(GeminiTrustTest, AFileThatFailsIsNotAnEmptyOne) {
  struct Case {
    const char* name;
    // Captureless lambdas convert to this plain function pointer.
    void (*plant)();
    TrustOutcome outcome;
  };
  const Case cases[] = {
      {"a directory", [] { std::filesystem::create_directory("known_hosts.txt"); },
       TrustOutcome::Unreadable},
#ifndef _WIN32  // links need a privilege on Windows, and /proc is Linux's
      {"a link to a directory",
       [] {
         std::filesystem::create_directory("elsewhere");
         // The name resolves to a directory through the link, so following links must still give
         // Unreadable.
         std::filesystem::create_directory_symlink("elsewhere", "known_hosts.txt");
       },
       TrustOutcome::Unreadable},
      {"a file that takes no writes",
       [] { std::filesystem::create_symlink("/proc/version", "known_hosts.txt"); },
       TrustOutcome::FirstUseNotSaved},
      {"a link into nowhere is a missing file",
       [] { std::filesystem::create_symlink("missing.txt", "known_hosts.txt"); },
       TrustOutcome::FirstUse},
#endif
  };
  testing::WorkingScratchFolder scratch;
  for (const auto& c : cases) {
    // remove_all, since a case may have planted a directory or a link to one.
    std::filesystem::remove_all("known_hosts.txt");
    std::filesystem::remove_all("elsewhere");
    // Keeps the dangling link's target absent, so that case really points at nothing.
    std::filesystem::remove("missing.txt");
    c.plant();
    EXPECT_EQ(checkTrust("host:1965", kKeyA), c.outcome) << c.name;
  }
}

}  // namespace
}  // namespace velloran
