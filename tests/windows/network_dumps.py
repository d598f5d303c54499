#!/usr/bin/env python3
"""`--dump` of pages from real servers on 127.0.0.1 (nginx for HTTP and
HTTPS, molly-brown for Gemini, gophernicus for Gopher), by the program under
test and by the Linux build: the same bytes, the same exit status, and the
page's own text in them (two equal error pages are a failure too).

    network_dumps.py --exe PATH --runner CMD --reference build/velloran

HTTPS trusts a test CA. Under wine (WINEPREFIX set) it goes into the
prefix's ROOT certificate store, which the Windows build reads as the
system's. The Linux build is given it through CURL_CA_BUNDLE, or where it
does not read that, as the system's bundle: the test CA alone in a mount
namespace of the Linux runs.
"""
import hashlib
import os
import shutil
import socket
import ssl
import struct
import subprocess
import sys
import tempfile
import time

import windows_support as support

ROOT = os.getcwd()
FIXTURES = os.path.join(ROOT, "tests/fixtures")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_for_port(port, what, seconds=10):
    end = time.time() + seconds
    while time.time() < end:
        with socket.socket() as s:
            if s.connect_ex(("127.0.0.1", port)) == 0:
                return
        time.sleep(0.02)
    raise SetupError("%s did not listen on port %d within %d s" % (what, port, seconds))


class SetupError(Exception):
    pass


class Servers:
    def __init__(self, work):
        self.work = work
        self.processes = []

    def start(self, command, what, port=None, log=None, cwd=None):
        if shutil.which(command[0]) is None:
            raise SetupError("%s: %s is not installed" % (what, command[0]))
        process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                   stderr=open(log or os.devnull, "wb"), cwd=cwd or self.work)
        self.processes.append(process)
        if port is None:  # announces its own
            line = process.stdout.readline().decode()
            if not line.startswith("PORT "):
                raise SetupError("%s did not start" % what)
            return int(line.split()[1])
        wait_for_port(port, what)
        return port

    def stop(self):
        for process in self.processes:
            process.terminate()
        for process in self.processes:
            try:
                process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()


def openssl(*args):
    done = subprocess.run(["openssl", *args], capture_output=True)
    if done.returncode != 0:
        raise SetupError("openssl %s: %s" % (args[0], done.stderr.decode()[-400:]))


def make_certificates(d):
    """A test CA, a certificate for 127.0.0.1 it signs (nginx), and a
    self-signed one (molly-brown: Gemini trusts on first use)."""
    p = lambda name: os.path.join(d, name)
    ec = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes"]
    openssl("req", "-x509", *ec, "-days", "30", "-subj", "/CN=velloran test CA",
            "-addext", "basicConstraints=critical,CA:TRUE",
            "-addext", "keyUsage=critical,keyCertSign,cRLSign",
            "-keyout", p("ca.key"), "-out", p("ca.pem"))
    openssl("req", *ec, "-subj", "/CN=127.0.0.1", "-keyout", p("server.key"),
            "-out", p("server.csr"))
    with open(p("server.ext"), "w") as f:
        f.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
                "extendedKeyUsage=serverAuth\n")
    openssl("x509", "-req", "-in", p("server.csr"), "-CA", p("ca.pem"), "-CAkey", p("ca.key"),
            "-CAcreateserial", "-days", "30", "-extfile", p("server.ext"),
            "-out", p("server.pem"))
    openssl("req", "-x509", *ec, "-days", "30", "-subj", "/CN=127.0.0.1",
            "-keyout", p("molly.key"), "-out", p("molly.pem"))


def trust_in_wine_prefix(ca, runner, work):
    """Adds the CA to the current user's ROOT store of the wine prefix, as
    an administrator would on Windows: a registry key named by the
    certificate's SHA-1 holding it as a serialized property (id 32, the
    encoded certificate)."""
    with open(ca) as f:
        der = ssl.PEM_cert_to_DER_cert(f.read())
    blob = struct.pack("<III", 32, 1, len(der)) + der
    path = os.path.join(work, "test-ca.reg")
    with open(path, "w") as f:
        f.write("Windows Registry Editor Version 5.00\n\n"
                "[HKEY_CURRENT_USER\\Software\\Microsoft\\SystemCertificates\\Root\\Certificates\\"
                "%s]\n\"Blob\"=hex:%s\n" % (hashlib.sha1(der).hexdigest().upper(),
                                            ",".join("%02x" % b for b in blob)))
    done = subprocess.run(runner + ["reg", "import", path], capture_output=True, cwd=work)
    if done.returncode != 0:
        raise SetupError("wine reg import of the test CA: " + done.stderr.decode()[-400:])


def trust_on_linux(program, ca, url, cwd):
    """Makes a Linux build trust the CA for the HTTPS page at `url`."""
    program.env = dict(os.environ, CURL_CA_BUNDLE=ca)
    if program.run(["--dump", url], cwd).status == 0:
        return
    program.env = None
    # Debian's bundle, the one libcurl reads, replaced by the test CA.
    bundle = "/etc/ssl/certs/ca-certificates.crt"
    unshare = ["unshare", "--mount"] if os.geteuid() == 0 else \
        ["unshare", "--user", "--map-root-user", "--mount"]
    runner = unshare + ["--", "sh", "-c", 'mount --bind "$0" %s && exec "$@"' % bundle, ca]
    done = subprocess.run(runner + ["cat", bundle], capture_output=True)
    if done.returncode != 0 or done.stdout != open(ca, "rb").read():
        raise SetupError("the Linux build reads no CURL_CA_BUNDLE, and %s to put the test CA "
                         "in place of its bundle failed: %s" % (
                             " ".join(unshare), done.stderr.decode()[-300:]))
    program.runner = runner + program.runner


def copy(source, target):
    os.makedirs(os.path.dirname(target), exist_ok=True)
    shutil.copyfile(source, target)


def start_servers(servers, work):
    """Starts the four servers over copies of the fixtures; returns their
    ports by name."""
    www, gemini, gopher = (os.path.join(work, name) for name in ("www", "gemini", "gopher"))
    copy(os.path.join(FIXTURES, "html/article.html"), os.path.join(www, "article.html"))
    copy(os.path.join(FIXTURES, "links.txt"), os.path.join(www, "links.txt"))
    copy(os.path.join(FIXTURES, "capsule.gmi"), os.path.join(gemini, "capsule.gmi"))
    copy(os.path.join(FIXTURES, "journal.gmi"), os.path.join(gemini, "journal.gmi"))
    copy(os.path.join(FIXTURES, "links.txt"), os.path.join(gopher, "links.txt"))
    copy(os.path.join(FIXTURES, "readme.md"), os.path.join(gopher, "notes", "readme.md"))

    ports = {"http": free_port(), "https": free_port(), "gemini": free_port()}
    ngx = os.path.join(work, "nginx")
    os.makedirs(os.path.join(ngx, "tmp"))
    with open(os.path.join(ngx, "nginx.conf"), "w") as f:
        f.write(f"""daemon off;
master_process off;
worker_processes 1;
pid {ngx}/nginx.pid;
error_log {ngx}/error.log;
events {{ worker_connections 64; }}
http {{
  access_log off;
  client_body_temp_path {ngx}/tmp; proxy_temp_path {ngx}/tmp; fastcgi_temp_path {ngx}/tmp;
  uwsgi_temp_path {ngx}/tmp; scgi_temp_path {ngx}/tmp;
  types {{ text/html html; text/plain txt; }}
  default_type application/octet-stream;
  server {{ listen 127.0.0.1:{ports['http']}; root {www}; }}
  server {{
    listen 127.0.0.1:{ports['https']} ssl; root {www};
    ssl_certificate {work}/server.pem; ssl_certificate_key {work}/server.key;
  }}
}}
""")
    servers.start(["nginx", "-p", ngx, "-e", ngx + "/error.log", "-c", ngx + "/nginx.conf"],
                  "nginx (HTTP)", ports["http"])
    wait_for_port(ports["https"], "nginx (HTTPS)")

    with open(os.path.join(work, "molly.conf"), "w") as f:
        f.write(f'Port = {ports["gemini"]}\nHostname = "127.0.0.1"\n'
                f'CertPath = "{work}/molly.pem"\nKeyPath = "{work}/molly.key"\n'
                f'DocBase = "{gemini}"\nAccessLog = "{work}/molly-access.log"\n'
                f'ErrorLog = "{work}/molly-error.log"\n')
    servers.start(["molly-brown", "-c", os.path.join(work, "molly.conf")], "molly-brown",
                  ports["gemini"])

    # gophernicus serves one connection on its standard input and output.
    ports["gopher"] = servers.start(
        [sys.executable, "-u", os.path.join(ROOT, "tests/servers/inetd.py"), "gophernicus",
         "-h", "127.0.0.1", "-p", "{port}", "-r", gopher, "-nv", "-nf", "-nh", "-ns", "-nm",
         "-nd", "-nr"], "gophernicus (through inetd.py)")
    return ports


# An HTTPS server whose certificate no store holds: it is trusted only
# through the file CURL_CA_BUNDLE names, here under a name outside ASCII,
# which must reach the system whole.
SELF_SIGNED_SERVER = """
import http.server, ssl, sys
port, certificate, key = int(sys.argv[1]), sys.argv[2], sys.argv[3]
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(certificate, key)
server = http.server.HTTPServer(("127.0.0.1", port), http.server.SimpleHTTPRequestHandler)
server.socket = context.wrap_socket(server.socket, server_side=True)
server.serve_forever()
"""
AUTHORITY_FILE = "页 ☃ authority.pem"


def authority_file_checks(servers, work, subject, home):
    """Failures of the CA-file check: the page is refused without the
    variable and shown with it."""
    port = free_port()
    www = os.path.join(work, "www")
    servers.start([sys.executable, "-c", SELF_SIGNED_SERVER, str(port),
                   os.path.join(work, "molly.pem"), os.path.join(work, "molly.key")],
                  "a Python HTTPS server", port=port, cwd=www)
    copy(os.path.join(work, "molly.pem"), os.path.join(home, AUTHORITY_FILE))
    url = "https://127.0.0.1:%d/links.txt" % port
    base = {k: v for k, v in os.environ.items() if k not in ("CURL_CA_BUNDLE", "SSL_CERT_FILE")}
    failures = []
    for name, extra, status in [("without CURL_CA_BUNDLE", {}, 1),
                                ("with CURL_CA_BUNDLE=" + AUTHORITY_FILE,
                                 {"CURL_CA_BUNDLE": AUTHORITY_FILE}, 0)]:
        subject.env = dict(base, **extra)
        run = subject.run(["--dump", url], home)
        shown = b"harbour.example" in run.out
        if run.status != status or shown != (status == 0):
            failures.append("a self-signed HTTPS server %s: exit status %s, page %s:\n%s" % (
                name, run.status, "shown" if shown else "not shown",
                run.out.decode("utf-8", "replace")[:400]))
    return failures


def cases(ports):
    """(name, URL, exit status, a text the dump must hold)."""
    http = "http://127.0.0.1:%d" % ports["http"]
    https = "https://127.0.0.1:%d" % ports["https"]
    gemini = "gemini://127.0.0.1:%d" % ports["gemini"]
    gopher = "gopher://127.0.0.1:%d" % ports["gopher"]
    return [
        ("an HTML page over HTTP", http + "/article.html", 0, "Why small browsers still matter"),
        ("a text page over HTTP", http + "/links.txt", 0, "harbour.example"),
        ("a missing page over HTTP", http + "/no-such-page.html", 1, "404"),
        ("an HTML page over HTTPS", https + "/article.html", 0, "Why small browsers still matter"),
        # The first Gemini fetch trusts the key and writes known_hosts.txt;
        # the second reads it back and must find the same key.
        ("a gemtext page over Gemini, first visit", gemini + "/capsule.gmi", 0, "Welcome aboard"),
        ("a gemtext page over Gemini, known host", gemini + "/journal.gmi", 0, "灯台守の日記"),
        ("a missing page over Gemini", gemini + "/no-such-page.gmi", 1, "51"),
        ("a Gopher menu", gopher + "/", 0, "links.txt"),
        ("a Gopher submenu", gopher + "/1/notes/", 0, "readme.md"),
        ("a text file over Gopher", gopher + "/0/links.txt", 0, "harbour.example"),
    ]


def main():
    options, reference = support.step_options()
    subject = support.Program(options.exe, options.runner)

    work = tempfile.mkdtemp(prefix="velloran-windows-net-")
    servers = Servers(work)
    failures = []
    table = []
    try:
        make_certificates(work)
        if "WINEPREFIX" in os.environ and subject.runner:
            trust_in_wine_prefix(os.path.join(work, "ca.pem"), subject.runner, work)
        ports = start_servers(servers, work)
        # Each program in a directory of its own: its known_hosts.txt.
        homes = {}
        for name in ("linux", "windows"):
            homes[name] = os.path.join(work, name)
            os.makedirs(homes[name])
        ca = os.path.join(work, "ca.pem")
        probe = "https://127.0.0.1:%d/links.txt" % ports["https"]
        trust_on_linux(reference, ca, probe, homes["linux"])
        if subject.runner:
            # Only the system's store: the variable is left to the Linux side.
            subject.env = {k: v for k, v in os.environ.items()
                           if k not in ("CURL_CA_BUNDLE", "SSL_CERT_FILE")}
        else:  # a Linux build under test
            trust_on_linux(subject, ca, probe, homes["windows"])
        table = cases(ports)
        for name, url, status, text in table:
            expected = reference.run(["--dump", url], homes["linux"])
            actual = subject.run(["--dump", url], homes["windows"])
            failure = support.compare(name, expected, actual)
            if failure is None and (expected.status != status or text.encode() not in expected.out):
                failure = "%s: both builds printed the same, but not the page (exit status %s):\n%s" % (
                    name, expected.status, expected.out.decode("utf-8", "replace")[:600])
            if failure:
                failures.append(failure)
        # Written in binary by both: the same line for the same key.
        written = {}
        for name, home in homes.items():
            path = os.path.join(home, "known_hosts.txt")
            written[name] = open(path, "rb").read() if os.path.isfile(path) else None
        if written["windows"] is None or written["windows"] != written["linux"]:
            failures.append("known_hosts.txt after the Gemini visits: %r, the Linux build's %r" % (
                written["windows"], written["linux"]))
        table.append("known_hosts.txt")
        failures += authority_file_checks(servers, work, subject, homes["windows"])
        table.append("a CA file named outside ASCII")
    except SetupError as error:
        failures.append("setting up the servers: %s" % error)
    finally:
        servers.stop()
        shutil.rmtree(work, ignore_errors=True)
    support.finish(support.report("network dumps", failures, max(len(table), 1)))


if __name__ == "__main__":
    support.run_main(main)
