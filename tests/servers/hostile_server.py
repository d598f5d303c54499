#!/usr/bin/env python3
"""Hostile servers: what a malicious or broken peer may send to a browser.

    hostile_server.py http                       plain HTTP, by path (HTTP_PATHS)
    hostile_server.py gopher                     Gopher, by selector (GOPHER_SELECTORS)
    hostile_server.py gemini --cert C --key K    Gemini over TLS, by path (GEMINI_PATHS)
    hostile_server.py mute                       accepts and never says a byte
    hostile_server.py tls-garbage --variant V    answers a ClientHello with junk:
        bytes      a burst of bytes that are no TLS record, then silence
        record     a record header announcing 16 KB, then silence
        endless    junk without end

Binds 127.0.0.1 on a free port and prints "PORT n" once listening. Ends when
its standard input closes or on SIGTERM.
"""
import argparse
import itertools
import socket
import socketserver
import ssl
import sys
import threading
import time

STALL_SECONDS = 120

# Escape sequences a page may carry to take the terminal over: an OSC 52
# clipboard write, a title change, cursor moves and erasures, the 8-bit
# CSI (U+009B, as UTF-8), a device status query that makes the terminal
# type an answer, and a lone BEL.
ESCAPES = ("\x1b]52;c;cGF3bmVk\x07" "\x1b]0;pwned\x1b\\" "\x1b[2J\x1b[H" "\x1b[5;5H"
           "\u009b6n" "\x1b[6n" "\x07")


def escape_run(length):
    """`length` bytes made of the escape sequences above, over and over."""
    pattern = ESCAPES.encode("utf-8")
    return (pattern * (length // len(pattern) + 1))[:length]


# ---------------------------------------------------------------- HTTP

def http_head(status_line, headers):
    return (status_line + "\r\n" + "".join(h + "\r\n" for h in headers) + "\r\n").encode(
        "latin-1")


ESCAPE_PAGE = ("<!DOCTYPE html><html><head><title>T" + ESCAPES + "itle</title></head>"
               "<body><p>Te" + ESCAPES + "xt</p><p><a href=\"/x" + ESCAPES + "y\">li"
               + ESCAPES + "nk</a></p></body></html>").encode("utf-8")


def send_endless_header_line(write):
    write(b"HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nX-Long: ")
    block = b"a" * 65536
    while True:
        write(block)


def send_header_flood(write):
    write(b"HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n")
    for n in itertools.count():
        write(b"".join(b"X-Flood-%d: %d\r\n" % (n * 1000 + i, i) for i in range(1000)))


def send_endless_body(write):
    # No length and no chunking: only the closing connection would end it.
    write(http_head("HTTP/1.1 200 OK", ["Content-Type: text/plain", "Connection: close"]))
    block = b"endless body " * 5000
    while True:
        write(block)


def send_partial(write):
    write(http_head("HTTP/1.1 200 OK", ["Content-Type: application/octet-stream",
                                       "Content-Length: 5000"]) + b"n" * 100)


def send_silence(write):
    time.sleep(STALL_SECONDS)


HTTP_PATHS = {
    "/endless-header-line": send_endless_header_line,
    "/header-flood": send_header_flood,
    "/endless-body": send_endless_body,
    "/partial.bin": send_partial,
    "/silent": send_silence,
    "/escapes.html": lambda write: write(
        http_head("HTTP/1.1 200 OK", ["Content-Type: text/html",
                                      "Content-Length: %d" % len(ESCAPE_PAGE)]) + ESCAPE_PAGE),
    "/escape-type": lambda write: write(
        http_head("HTTP/1.1 200 OK", ["Content-Type: " + ESCAPES, "Content-Length: 2"])
        + b"hi"),
    # A relative link: on a remote page it leads back to this server, never
    # to a file on the disk.
    "/local-link.gmi": lambda write: write(
        http_head("HTTP/1.1 200 OK", ["Content-Type: text/gemini", "Content-Length: 21"])
        + b"=> secret.txt secret\n"),
    "/escape-location": lambda write: write(
        http_head("HTTP/1.1 301 Moved Permanently",
                  ["Location: /" + ESCAPES, "Content-Type: text/plain", "Content-Length: 0"])),
}


def send_any(path):
    """Every other path answers 200 with the path as its body, so that any
    URL names a downloadable file."""
    body = path.encode("latin-1")
    return lambda write: write(
        http_head("HTTP/1.1 200 OK", ["Content-Type: application/octet-stream",
                                      "Content-Length: %d" % len(body)]) + body)


class HttpHandler(socketserver.BaseRequestHandler):
    def handle(self):
        request = b""
        while b"\r\n\r\n" not in request:
            data = self.request.recv(4096)
            if not data:
                return
            request += data
        path = request.split(b" ")[1].decode("latin-1")
        try:
            HTTP_PATHS.get(path, send_any(path))(self.request.sendall)
        except OSError:
            pass  # the client hung up, as it should


# --------------------------------------------------------------- Gopher

def gopher_endless(conn):
    block = b"endless gopher text\r\n" * 3000
    while True:
        conn.sendall(block)


GOPHER_MENU = ("i" + ESCAPES + "\t\terror.host\t1\r\n"
               "0Fi" + ESCAPES + "le\t/0/file" + ESCAPES + "\t127.0.0.1\t70\r\n.\r\n")

# By selector: a URL gopher://host/0/endless asks for "/endless".
GOPHER_SELECTORS = {
    "/endless": gopher_endless,
    "/escapes": lambda conn: conn.sendall(GOPHER_MENU.encode("utf-8")),
}


class GopherHandler(socketserver.BaseRequestHandler):
    def handle(self):
        line = b""
        while b"\r\n" not in line:
            data = self.request.recv(4096)
            if not data:
                return
            line += data
        selector = line.split(b"\r\n")[0].decode("latin-1")
        try:
            GOPHER_SELECTORS.get(selector, lambda c: c.sendall(b"3not here\r\n.\r\n"))(
                self.request)
        except OSError:
            pass


# -------------------------------------------------------------- Gemini

def orderly(conn, *parts):
    for part in parts:
        conn.sendall(part)
    try:
        return conn.unwrap()
    except (OSError, ssl.SSLError):
        return None


def abrupt(conn, *parts):
    """The parts, then a TCP close without the TLS close notification."""
    for part in parts:
        conn.sendall(part)
    conn.shutdown(socket.SHUT_RDWR)


def gemini_endless_header(conn):
    conn.sendall(b"20 text/gemini")
    block = b"x" * 16384
    while True:
        conn.sendall(block)


def gemini_after_close(conn):
    raw = orderly(conn, b"20 text/gemini\r\n# After the close\nThe page.\n")
    if raw is not None:
        # Past the TLS close notification: plain bytes, then a fake record.
        raw.sendall(b"garbage after the close\r\n" + escape_run(512))
        raw.sendall(b"\x17\x03\x03\x00\x10" + b"\x00" * 16)


def gemini_gone_endless(conn):
    """A status other than 20, and then a body that never ends."""
    conn.sendall(b"51 gone\r\n")
    block = b"g" * 16384
    while True:
        conn.sendall(block)


def gemini_any(path):
    """Every other path answers 20 with the path as its body."""
    return lambda c: orderly(c, b"20 application/octet-stream\r\n" + path.encode("utf-8"))


GEMINI_PATHS = {
    "/endless-header": gemini_endless_header,
    "/gone-endless": gemini_gone_endless,
    "/meta-escapes": lambda c: orderly(c, b"20 " + escape_run(1024) + b"\r\nbody"),
    "/redirect-escapes": lambda c: orderly(c, b"31 " + escape_run(1024) + b"\r\n"),
    "/input-escapes": lambda c: orderly(c, b"10 " + escape_run(1024) + b"\r\n"),
    "/after-close": gemini_after_close,
    "/silent": lambda c: time.sleep(STALL_SECONDS),
    "/broken.bin": lambda c: abrupt(c, b"20 application/octet-stream\r\n", b"b" * 3000),
    "/escapes.gmi": lambda c: orderly(
        c, ("20 text/gemini\r\n# Hea" + ESCAPES + "ding\nTe" + ESCAPES + "xt\n=> x"
            + ESCAPES + "y li" + ESCAPES + "nk\n").encode("utf-8")),
}


class GeminiHandler(socketserver.BaseRequestHandler):
    def handle(self):
        try:
            conn = self.server.context.wrap_socket(self.request, server_side=True)
            line = b""
            while b"\r\n" not in line and len(line) < 4096:
                data = conn.recv(4096)
                if not data:
                    return
                line += data
            request = line.split(b"\r\n")[0].decode("utf-8", "replace")
            path = "/" + request.split("/", 3)[3] if request.count("/") >= 3 else "/"
            GEMINI_PATHS.get(path.split("?")[0], gemini_any(path))(conn)
        except (OSError, ssl.SSLError):
            pass


# ---------------------------------------------------- Mute, TLS garbage

class MuteHandler(socketserver.BaseRequestHandler):
    def handle(self):
        time.sleep(STALL_SECONDS)


class TlsGarbageHandler(socketserver.BaseRequestHandler):
    def handle(self):
        try:
            self.request.recv(4096)  # the ClientHello
            variant = self.server.variant
            if variant == "bytes":
                self.request.sendall(b"HTTP/1.1 400 Not TLS\r\n\r\n" + escape_run(2000))
                time.sleep(STALL_SECONDS)
            elif variant == "record":
                # A handshake record that announces 16 KB and never brings them.
                self.request.sendall(b"\x16\x03\x03\x40\x00\x02\x00\x3f\xfc")
                time.sleep(STALL_SECONDS)
            else:
                block = bytes(range(256)) * 64
                while True:
                    self.request.sendall(block)
        except OSError:
            pass


class Server(socketserver.ThreadingTCPServer):
    allow_reuse_address = True
    daemon_threads = True


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("mode", choices=["http", "gopher", "gemini", "mute", "tls-garbage"])
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--variant", default="bytes", choices=["bytes", "record", "endless"])
    args = parser.parse_args()
    handler = {"http": HttpHandler, "gopher": GopherHandler, "gemini": GeminiHandler,
               "mute": MuteHandler, "tls-garbage": TlsGarbageHandler}[args.mode]
    server = Server(("127.0.0.1", 0), handler)
    server.variant = args.variant
    if args.mode == "gemini":
        server.context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        server.context.load_cert_chain(args.cert, args.key)
    print("PORT %d" % server.server_address[1], flush=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    sys.stdin.read()


if __name__ == "__main__":
    main()
