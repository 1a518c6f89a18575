// The service behind a real nginx that speaks TLS with a certificate made
// here: signing in through it gives a Secure cookie, an edit through it is
// stored, the proxy's basic authentication signs its user in by header,
// and all of that only because the service trusts the proxy's address:
// without --trusted-proxy the https origin is refused and no header counts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/support/files.h"
#include "tests/web/editing_fixture.h"

namespace {

using accounts::Role;
using testsupport::ProcessResult;

const char kNginx[] = "/usr/sbin/nginx";

class TlsProxy : public EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    if (access(kNginx, X_OK) != 0) GTEST_SKIP() << "no nginx (scripts/install-deps web)";
    dir = std::filesystem::temp_directory_path() /
          ("ontologie-tls-" + std::to_string(getpid()) + "-" + GetParam());
    std::filesystem::create_directories(dir / "logs");
    add_term("animal");
    add_account("alice", Role::editor);
    add_account("proxied", Role::editor);
    make_certificate();
  }
  void TearDown() override {
    nginx.reset();
    if (!dir.empty()) std::filesystem::remove_all(dir);
    EditingTest::TearDown();
  }

  void make_certificate() {
    ProcessResult made = testsupport::run_program(
        {"/usr/bin/openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj",
         "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout",
         (dir / "key.pem").string(), "-out", (dir / "cert.pem").string()});
    ASSERT_EQ(made.status, 0) << made.err;
    // alice:proxy-secret, for the location that signs in by basic
    // authentication and hands the user on in X-Remote-User.
    ProcessResult hashed =
        testsupport::run_program({"/usr/bin/openssl", "passwd", "-apr1", "proxy-secret"});
    ASSERT_EQ(hashed.status, 0) << hashed.err;
    std::ofstream(dir / "htpasswd") << "proxied:" << hashed.out;
  }

  // nginx in front of the service: TLS on a port of its own, the whole
  // site passed through, and /proxied/ signing in by basic authentication.
  void start_nginx() {
    int port = testsupport::free_tcp_port();
    std::string upstream = "http://127.0.0.1:" + std::to_string(service->port());
    std::string headers =
        "proxy_set_header Host $http_host;\n"
        "proxy_set_header X-Forwarded-For $proxy_add_x_forwarded_for;\n"
        "proxy_set_header X-Forwarded-Proto $scheme;\n";
    std::ofstream(dir / "nginx.conf")
        << "daemon off;\nmaster_process off;\nworker_processes 1;\n"
        << "pid " << (dir / "nginx.pid").string() << ";\n"
        << "error_log stderr;\nevents { worker_connections 64; }\nhttp {\n"
        << "access_log off;\n"
        << "client_body_temp_path " << (dir / "body").string() << ";\n"
        << "proxy_temp_path " << (dir / "proxy").string() << ";\n"
        << "fastcgi_temp_path " << (dir / "fastcgi").string() << ";\n"
        << "uwsgi_temp_path " << (dir / "uwsgi").string() << ";\n"
        << "scgi_temp_path " << (dir / "scgi").string() << ";\n"
        << "server {\nlisten 127.0.0.1:" << port << " ssl;\n"
        << "ssl_certificate " << (dir / "cert.pem").string() << ";\n"
        << "ssl_certificate_key " << (dir / "key.pem").string() << ";\n"
        << "location / {\n"
        << headers << "proxy_set_header X-Remote-User \"\";\n"
        << "proxy_pass " << upstream << ";\n}\n"
        << "location /proxied/ {\nauth_basic \"ontologie\";\n"
        << "auth_basic_user_file " << (dir / "htpasswd").string() << ";\n"
        << headers << "proxy_set_header X-Remote-User $remote_user;\n"
        << "proxy_pass " << upstream << "/;\n}\n}\n}\n";
    testsupport::ServerOptions options;
    options.program = kNginx;
    options.port = port;
    options.arguments = {"-p", dir.string(), "-c", (dir / "nginx.conf").string()};
    nginx = std::make_unique<testsupport::ServerProcess>(options);
    ASSERT_TRUE(nginx->running()) << nginx->log();
    base = "https://127.0.0.1:" + std::to_string(port);
  }

  // curl through nginx, trusting the certificate made here; the reply's
  // head and body.
  std::string curl(std::vector<std::string> args) {
    std::vector<std::string> argv = {
        "/usr/bin/curl", "-s", "-i", "--cacert", (dir / "cert.pem").string(), "--max-time", "30"};
    argv.insert(argv.end(), args.begin(), args.end());
    ProcessResult result = testsupport::run_program(argv);
    EXPECT_EQ(result.status, 0) << result.err;
    return result.out;
  }

  static std::string status_of(const std::string& reply) { return reply.substr(0, 12); }
  static std::string header(const std::string& reply, const std::string& name) {
    std::size_t at = reply.find("\r\n" + name + ": ");
    if (at == std::string::npos) return "";
    at += name.size() + 4;
    return reply.substr(at, reply.find("\r\n", at) - at);
  }

  std::string sign_in_through_proxy() {
    return curl({"-X", "POST", "-H", "Origin: " + base, "--data",
                 std::string("name=alice&password=") + "a+long+password", base + "/sign-in"});
  }

  std::filesystem::path dir;
  std::unique_ptr<testsupport::ServerProcess> nginx;
  std::string base;
};

TEST_P(TlsProxy, SignInSecureCookieAndEditThroughTheTrustedProxy) {
  serve({"--trusted-proxy", "127.0.0.1", "--user-header", "X-Remote-User"});
  start_nginx();
  ASSERT_EQ(status_of(curl({base + "/sign-in"})), "HTTP/1.1 200");
  std::string signed_in = sign_in_through_proxy();
  ASSERT_EQ(status_of(signed_in), "HTTP/1.1 303") << signed_in;
  std::string cookie = header(signed_in, "Set-Cookie");
  EXPECT_NE(cookie.find("; Secure"), std::string::npos) << cookie;
  EXPECT_NE(cookie.find("; HttpOnly"), std::string::npos) << cookie;
  std::string session = cookie.substr(18, cookie.find(';') - 18);
  std::string added =
      curl({"-X", "POST", "-H", "Origin: " + base, "-b", "ontologie_session=" + session, "--data",
            "term=dog&csrf=" + csrf_of(session), base + "/terms"});
  EXPECT_EQ(status_of(added), "HTTP/1.1 303") << added;
  EXPECT_TRUE(stored("dog"));
  // The page's own origin is https now: a plain http origin is foreign.
  EXPECT_EQ(status_of(curl({"-X", "POST", "-H",
                            "Origin: http://127.0.0.1:" + base.substr(base.rfind(':') + 1), "-b",
                            "ontologie_session=" + session, "--data",
                            "term=cow&csrf=" + csrf_of(session), base + "/terms"})),
            "HTTP/1.1 403");

  // The proxy's basic authentication names its user, whom the service
  // believes from the proxy only; a header of the client's own is dropped.
  std::string by_proxy = curl({"-u", "proxied:proxy-secret", base + "/proxied/term/dog"});
  EXPECT_NE(by_proxy.find("Signed in as <strong>proxied</strong>"), std::string::npos) << by_proxy;
  std::string forged = curl({"-H", "X-Remote-User: alice", base + "/term/dog"});
  EXPECT_EQ(forged.find("Signed in as"), std::string::npos) << forged;
  EXPECT_EQ(service->log().find("a long password"), std::string::npos);
}

TEST_P(TlsProxy, WithoutTrustingTheProxyItsHeadersCountForNothing) {
  serve({"--user-header", "X-Remote-User", "--trusted-proxy", "192.0.2.1"});
  start_nginx();
  // The service takes the request for plain http: the browser's https
  // origin is foreign to it, and it sets no Secure cookie.
  EXPECT_EQ(status_of(sign_in_through_proxy()), "HTTP/1.1 403");
  std::string by_proxy = curl({"-u", "proxied:proxy-secret", base + "/proxied/"});
  EXPECT_EQ(status_of(by_proxy), "HTTP/1.1 200");
  EXPECT_EQ(by_proxy.find("Signed in as"), std::string::npos) << by_proxy;
}

INSTANTIATE_TEST_SUITE_P(Layouts, TlsProxy, ::testing::Values("server"), layout_name);

}  // namespace
