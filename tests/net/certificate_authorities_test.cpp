// Which authorities an https server is checked against: the system's,
// or the file CURL_CA_BUNDLE or SSL_CERT_FILE names.
#include "net/certificate_authorities.h"

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "net/fetch.h"
#include "net/network_start.h"
#include "tests/net/net_fixture.h"

namespace velloran {
namespace {

namespace fs = std::filesystem;

// An empty value counts as unset and falls through to SSL_CERT_FILE. A nullptr result means
// neither variable named a file, so the system's authorities apply.
TEST(CertificateAuthorities, CurlsVariableComesFirstAndEmptyIsUnset) {
  const struct {
    const char* curlCaBundle;
    const char* sslCertFile;
    const char* chosen;
  } cases[] = {
      {nullptr, nullptr, nullptr}, {"", "", nullptr},           {"a.pem", nullptr, "a.pem"},
      {nullptr, "b.pem", "b.pem"}, {"a.pem", "b.pem", "a.pem"}, {"", "b.pem", "b.pem"},
  };
  for (const auto& c : cases) {
    const char* chosen = certificateAuthorityFile(c.curlCaBundle, c.sslCertFile);
    // Null results become "(none)" so both sides compare as strings, and the message shows which
    // variable pair failed.
    EXPECT_EQ(chosen == nullptr ? std::string("(none)") : std::string(chosen),
              c.chosen == nullptr ? std::string("(none)") : std::string(c.chosen))
        << (c.curlCaBundle ? c.curlCaBundle : "(unset)") << " / "
        << (c.sslCertFile ? c.sslCertFile : "(unset)");
  }
}

// A server whose certificate no system trusts, and the browser's own
// handles (newCurlHandle), which read the variables.
class CertificateAuthoritiesTest : public test::NetTest {
 protected:
  // Saves both variables before any case changes them so TearDown can restore the user's
  // environment. It then makes a self-signed certificate and key in the scratch directory and
  // starts an HTTPS file server for www on an unused port.
  void SetUp() override {
    NetTest::SetUp();
    createCurlHandle = newCurlHandle;
    saved_[0] = saved("CURL_CA_BUNDLE");
    saved_[1] = saved("SSL_CERT_FILE");
    const fs::path www = scratch.path() / "www";
    test::writeFile(www / "page.txt", "Over TLS\n");
    const std::string key = (scratch.path() / "server.key").string();
    certificate_ = (scratch.path() / "server.pem").string();
    // The subjectAltName IP entry matters because the URL names the host by address, and the
    // certificate must match it once trusted. The paths are single-quoted for the shell.
    ASSERT_EQ(std::system(("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes"
                           " -days 30 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1"
                           " -keyout '" +
                           key + "' -out '" + certificate_ + "' >/dev/null 2>&1")
                              .c_str()),
              0);
    server_.port = test::unusedPort();
    ASSERT_TRUE(server_.start(
        {"python3", "-c", kServer, std::to_string(server_.port), certificate_, key, www.string()},
        false));
  }
  void TearDown() override {
    restore("CURL_CA_BUNDLE", saved_[0]);
    restore("SSL_CERT_FILE", saved_[1]);
    NetTest::TearDown();
  }

  // Returns nullopt for an unset variable so restore can tell unset apart from an empty value.
  static std::optional<std::string> saved(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::nullopt : std::optional<std::string>(value);
  }
  // setenv with overwrite 1 replaces any current value, and nullopt unsets. The cases use this to
  // model a variable that is not set.
  static void restore(const char* name, const std::optional<std::string>& value) {
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }

  // Takes port, certificate, key and document root from argv and wraps the listening socket in
  // TLS, so every connection must complete a TLS handshake.
  static constexpr const char* kServer =
      "import functools, http.server, ssl, sys\n"
      "port, cert, key, root = sys.argv[1:5]\n"
      "handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=root)\n"
      "server = http.server.ThreadingHTTPServer(('127.0.0.1', int(port)), handler)\n"
      "context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)\n"
      "context.load_cert_chain(cert, key)\n"
      "server.socket = context.wrap_socket(server.socket, server_side=True)\n"
      "server.serve_forever()\n";

  std::string certificate_;
  test::ServerProcess server_;
  std::optional<std::string> saved_[2];
};

TEST_F(CertificateAuthoritiesTest, NamedAuthorityIsTrustedAndOnlyThen) {
  // A path inside the scratch directory that nothing creates, used as a CA file that does not
  // exist.
  const std::string missing = (scratch.path() / "missing.pem").string();
  const struct {
    const char* name;
    std::optional<std::string> curlCaBundle;
    std::optional<std::string> sslCertFile;
    CURLcode result;
  } cases[] = {
      {"neither", std::nullopt, std::nullopt, CURLE_PEER_FAILED_VERIFICATION},
      {"CURL_CA_BUNDLE", certificate_, std::nullopt, CURLE_OK},
      {"SSL_CERT_FILE", std::nullopt, certificate_, CURLE_OK},
      {"empty CURL_CA_BUNDLE", "", certificate_, CURLE_OK},
      // The first variable set wins, even when its file is of no use.
      {"CURL_CA_BUNDLE missing", missing, certificate_, CURLE_SSL_CACERT_BADFILE},
  };
  const std::string url = "https://127.0.0.1:" + std::to_string(server_.port) + "/page.txt";
  // Each case sets both variables afresh, so no value carries over from the previous case.
  for (const auto& c : cases) {
    restore("CURL_CA_BUNDLE", c.curlCaBundle);
    restore("SSL_CERT_FILE", c.sslCertFile);
    EXPECT_EQ(fetchUrl(url), c.result == CURLE_OK) << c.name;
    // On success the body must be the served file. On failure, body() must hold libcurl's text for
    // the expected code.
    EXPECT_EQ(c.result == CURLE_OK ? wholeBody() : body(),
              c.result == CURLE_OK ? "Over TLS\n" : curlText(c.result))
        << c.name;
  }
}

}  // namespace
}  // namespace velloran
