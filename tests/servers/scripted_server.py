#!/usr/bin/env python3
"""Scripted servers for the network tests: each path answers with exact
bytes, including the malformed and misbehaving answers real servers rarely
send.

    scripted_server.py http
    scripted_server.py gemini --cert C --key K [--port P] [--log FILE]
                              [--client-certs DIR]
    scripted_server.py mute      accepts connections and never answers
    scripted_server.py backlog   a full accept queue: connects never finish

Binds 127.0.0.1 (port 0 unless --port) and prints "PORT n" once listening.
The Gemini server appends every request line it receives to --log. With
--client-certs it asks for a client certificate and trusts the *.crt files
in DIR (read again for each connection).
"""
import glob
import os
import argparse
import socket
import socketserver
import ssl
import sys
import threading
import time

STALL_SECONDS = 30


# ---------------------------------------------------------------- HTTP

def http_answer(status_line, headers, body=b""):
    head = status_line + "\r\n" + "".join(h + "\r\n" for h in headers) + "\r\n"
    return head.encode("latin-1") + body


def sized(body, content_type="text/plain"):
    return http_answer("HTTP/1.1 200 OK",
                       ["Content-Type: " + content_type,
                        "Content-Length: %d" % len(body)], body)


def chunk(data):
    return b"%x\r\n%s\r\n" % (len(data), data)


HTTP_FIXED = {
    "/page.html": http_answer(
        "HTTP/1.1 200 OK",
        ["Content-Type: text/html; charset=utf-8", "Content-Length: 12"],
        b"<p>hello</p>"),
    "/no-reason": http_answer(
        "HTTP/1.1 200", ["Content-Type: text/plain", "Content-Length: 2"], b"hi"),
    "/empty-reason": http_answer(
        "HTTP/1.1 200 ", ["Content-Type: text/plain", "Content-Length: 2"], b"hi"),
    "/short-body": http_answer(
        "HTTP/1.1 200 OK", ["Content-Type: text/plain", "Content-Length: 10"],
        b"123456789"),
    "/chunked-length": http_answer(
        "HTTP/1.1 200 OK",
        ["Content-Type: text/plain", "Content-Length: 10",
         "Transfer-Encoding: chunked"],
        chunk(b"123456789") + b"0\r\n\r\n"),
    "/chunked": http_answer(
        "HTTP/1.1 200 OK",
        ["Content-Type: text/plain", "Transfer-Encoding: chunked"],
        chunk(b"first ") + chunk(b"second") + b"0\r\n\r\n"),
    "/json-404": http_answer(
        "HTTP/1.1 404 Not Found",
        ["Content-Type: application/json", "Content-Length: 2"], b"{}"),
    "/plain-404": http_answer(
        "HTTP/1.1 404 Not Found",
        ["Content-Type: text/plain", "Content-Length: 4"], b"gone"),
    "/teapot": http_answer(
        "HTTP/1.1 418 I'm a teapot",
        ["Content-Type: text/plain", "Content-Length: 3"], b"tea"),
    "/upper-type": http_answer(
        "HTTP/1.1 200 OK", ["content-type: TEXT/plain", "Content-Length: 2"], b"hi"),
    "/lower-names": http_answer(
        "HTTP/1.1 200 OK", ["content-type: text/plain", "content-length: 2"], b"hi"),
    "/length-junk": http_answer(
        "HTTP/1.1 200 OK", ["Content-Type: text/plain", "Content-Length: 12abc"],
        b"twelve bytes"),
    "/length-negative": http_answer(
        "HTTP/1.1 200 OK", ["Content-Type: text/plain", "Content-Length: -1"], b""),
    "/length-over": http_answer(
        "HTTP/1.1 200 OK", ["Content-Type: text/plain", "Content-Length: 1000001"],
        b"x" * 1000001),
    "/length-max": http_answer(
        "HTTP/1.1 200 OK", ["Content-Type: text/plain", "Content-Length: 1000000"],
        b"x" * 1000000),
    "/moved-301": http_answer(
        "HTTP/1.1 301 Moved Permanently",
        ["Location: /new", "Content-Type: text/html", "Content-Length: 0"]),
    "/found-302": http_answer(
        "HTTP/1.1 302 Found",
        ["Location: /new", "Content-Type: text/html", "Content-Length: 0"]),
    "/moved-308": http_answer(
        "HTTP/1.1 308 Permanent Redirect",
        ["Location: http://elsewhere.example/x", "Content-Type: text/html",
         "Content-Length: 0"]),
    "/no-type": http_answer("HTTP/1.1 200 OK", ["Content-Length: 2"], b"hi"),
    "/latin1.txt": http_answer(
        "HTTP/1.1 200 OK",
        ["Content-Type: text/plain; charset=ISO-8859-1", "Content-Length: 5"], b"caf\xe9\n"),
    "/klingon.txt": http_answer(
        "HTTP/1.1 200 OK",
        ["Content-Type: text/plain; charset=x-klingon", "Content-Length: 3"], b"qa\n"),
    "/notes.md": http_answer(
        "HTTP/1.1 200 OK",
        ["Content-Type: application/octet-stream", "Content-Length: 7"], b"# Notes"),
    "/files/a%20b.bin": sized(bytes(range(256)) * 8, "application/octet-stream"),
    "/files/redirect.bin": http_answer(
        "HTTP/1.1 301 Moved Permanently",
        ["Location: /files/a%20b.bin", "Content-Length: 0"]),
    "/files/announced.bin": http_answer(
        "HTTP/1.1 200 OK",
        ["Content-Type: application/octet-stream", "Content-Length: 5000"],
        b"y" * 5000),
}


ANCHORS_HTML = (
    b"<!DOCTYPE html>\n<html><head><title>Anchors</title></head><body>"
    b"<p><a href=\"#down\">Jump down</a></p>"
    + b"".join(b"<p>Filler %02d</p>" % i for i in range(40))
    + b"<p><a name=\"down\">Down here</a></p></body></html>")

HTTP_FIXED.update({
    "/dir/anchors.html": sized(ANCHORS_HTML, "text/html"),
    "/script.py": sized(b"print('hi')\n# not a heading\n", "text/x-python"),
    "/picture.png": sized(b"\x89PNG\r\n", "image/png"),
})


def http_slow_lines(write):
    """A page of numbered lines that takes a second to come."""
    time.sleep(1.0)
    body = b"".join(b"Line %02d\n" % i for i in range(60))
    write(sized(body, "text/gemini"))


def http_stall(write):
    write(http_answer("HTTP/1.1 200 OK",
                      ["Content-Type: text/plain", "Transfer-Encoding: chunked"],
                      chunk(b"a start")))
    time.sleep(STALL_SECONDS)


def http_endless(content_type):
    def send(write):
        write(http_answer("HTTP/1.1 200 OK",
                          ["Content-Type: " + content_type,
                           "Transfer-Encoding: chunked"]))
        block = chunk(b"z" * 65536)
        while True:
            write(block)
    return send


def http_unsized(write):
    write(http_answer("HTTP/1.1 200 OK",
                      ["Content-Type: application/octet-stream",
                       "Transfer-Encoding: chunked"]))
    for _ in range(4):
        write(chunk(b"u" * 1000))
    write(b"0\r\n\r\n")


def http_trickle(write):
    write(http_answer("HTTP/1.1 200 OK",
                      ["Content-Type: application/octet-stream",
                       "Transfer-Encoding: chunked"]))
    for _ in range(100):
        write(chunk(b"t" * 100))
        time.sleep(0.1)
    write(b"0\r\n\r\n")


HTTP_SCRIPTED = {
    "/stall": http_stall,
    "/slow.gmi": http_slow_lines,
    "/endless": http_endless("text/plain"),
    "/files/endless.bin": http_endless("application/octet-stream"),
    "/files/unsized.bin": http_unsized,
    "/files/trickle.bin": http_trickle,
}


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
            if path in HTTP_FIXED:
                self.request.sendall(HTTP_FIXED[path])
            elif path in HTTP_SCRIPTED:
                HTTP_SCRIPTED[path](self.request.sendall)
            else:
                self.request.sendall(http_answer(
                    "HTTP/1.1 404 Not Found",
                    ["Content-Type: text/plain", "Content-Length: 0"]))
        except OSError:
            pass  # the client hung up, as the tests of limits expect


# -------------------------------------------------------------- Gemini

def orderly(conn, *parts, pause=0.0):
    """Each part goes out as its own TLS record; then the TLS close."""
    for part in parts:
        conn.sendall(part)
        if pause:
            time.sleep(pause)
    try:
        conn.unwrap()
    except (OSError, ssl.SSLError):
        pass


def abrupt(conn, *parts):
    """The parts, then a TCP close without the TLS close notification."""
    for part in parts:
        conn.sendall(part)
    conn.shutdown(socket.SHUT_RDWR)


GEMTEXT = b"# Scripted\n=> other.gmi Other\nText line\n"

def charset_page(meta, body):
    return lambda c: orderly(c, b"20 " + meta + b"\r\n" + body)


def query_of(conn):
    return conn.request_line.split("?", 1)[1] if "?" in conn.request_line else None


def search(status):
    """Asks for input until a query comes ("again" asks once more), then
    shows it as it arrived."""
    def answer(conn):
        query = query_of(conn)
        if query is None or query == "again":
            orderly(conn, status + b" Search for?\r\n")
        else:
            orderly(conn, b"20 text/gemini\r\n# Query\n" + query.encode() + b"\n")
    return answer


def private(conn):
    """A page for holders of a certificate: 60 without one."""
    if conn.client_name is None:
        orderly(conn, b"60 Sign in with a certificate\r\n")
    else:
        orderly(conn, b"20 text/gemini\r\n# Hello " + conn.client_name.encode() + b"\n")


def public(conn):
    name = conn.client_name or "none"
    orderly(conn, b"20 text/gemini\r\n# Certificate: " + name.encode() + b"\n")


GEMINI = {
    "/index.gmi": lambda c: orderly(c, b"20 text/gemini\r\n" + GEMTEXT),
    "/lang.gmi": lambda c: orderly(c, b"20 text/gemini; lang=en\r\n" + GEMTEXT),
    "/space.gmi": lambda c: orderly(c, b"20 text/gemini ;lang=en\r\n" + GEMTEXT),
    "/plain.txt": lambda c: orderly(c, b"20 text/plain\r\nplain body"),
    "/image.png": lambda c: orderly(c, b"20 image/png\r\n\x89PNG"),
    "/split": lambda c: orderly(c, b"20 text/ge", b"mini\r\n# Split", b" body\n",
                                pause=0.05),
    "/split-crlf": lambda c: orderly(c, b"20 text/gemini\r", b"\n# After CR\n",
                                     pause=0.05),
    "/meta-1024": lambda c: orderly(
        c, b"20 text/gemini;" + b"x" * 1012 + b"\r\n# Long meta\n"),
    "/meta-1025": lambda c: orderly(
        c, b"20 text/gemini;" + b"x" * 1013 + b"\r\n# Too long\n"),
    "/dir/redirect": lambda c: orderly(c, b"31 new.gmi\r\n"),
    "/missing": lambda c: orderly(c, b"51 gone away\r\n"),
    "/missing-abrupt": lambda c: abrupt(c, b"51 gone away\r\n"),
    "/page-abrupt": lambda c: abrupt(c, b"20 text/gemini\r\n# Partial\n"),
    "/input": lambda c: orderly(c, b"10 Your name?\r\n"),
    "/bad-status": lambda c: orderly(c, b"xx nonsense\r\n"),
    "/incomplete": lambda c: orderly(c, b"20 text/ge"),
    "/empty": lambda c: orderly(c),
    "/file.bin": lambda c: orderly(c, b"20 application/octet-stream\r\n",
                                   bytes(range(256)) * 12),
    "/file-abrupt.bin": lambda c: abrupt(c, b"20 application/octet-stream\r\n",
                                         b"p" * 3000),
    "/missing.bin": lambda c: orderly(c, b"51 gone\r\n"),
    # Charsets, converted and refused.
    "/cs/windows-1252": charset_page(b"text/gemini; charset=windows-1252",
                                     b"# Caf\xe9 \x80 \x93q\x94\n"),
    "/cs/iso-8859-1": charset_page(b"text/plain;charset=ISO-8859-1", b"na\xefve\n"),
    "/cs/utf-16le": charset_page(b'text/gemini; charset="UTF-16LE"',
                                 "# \u00c9t\u00e9 \u2603\n".encode("utf-16le")),
    "/cs/cp437": charset_page(b"text/plain; charset=cp437", b"\xc9\xcd\xbb \x82\n"),
    "/cs/utf-8": charset_page(b"text/gemini; charset=UTF-8", b"# \xc3\xa9\n"),
    "/cs/us-ascii": charset_page(b"text/gemini; charset=us-ascii", b"# plain\n"),
    "/cs/klingon": charset_page(b"text/gemini; charset=x-klingon", b"# qapla'\n"),
    "/cs/odd-utf-16le": charset_page(b"text/gemini; charset=utf-16le", b"#\x00 \x00x"),
    "/cs/bad-shift_jis": charset_page(b"text/gemini; charset=Shift_JIS", b"# \x81\x20\n"),
    # Status lines that break the rule of two digits and a space.
    "/status/three-digits": lambda c: orderly(c, b"222 text/gemini\r\n# Three\n"),
    "/status/no-space": lambda c: orderly(c, b"20text/gemini\r\n# No space\n"),
    "/status/one-digit": lambda c: orderly(c, b"5 not found\r\n"),
    "/status/bare": lambda c: orderly(c, b"51\r\n"),
    # Every text type with a layout.
    "/types/none": lambda c: orderly(c, b"20 \r\n# No type\n"),
    "/types/plain": lambda c: orderly(c, b"20 text/plain\r\nplain body"),
    "/types/markdown": lambda c: orderly(c, b"20 text/markdown\r\n# Notes\n"),
    "/types/html": lambda c: orderly(c, b"20 text/html; charset=utf-8\r\n<p>hi</p>"),
    "/types/gopher": lambda c: orderly(c, b"20 text/gopher\r\niInfo\t\t\t\r\n"),
    # Failures with the server's own words.
    "/fail/42": lambda c: orderly(c, b"42 the script crashed\r\n"),
    "/fail/44": lambda c: orderly(c, b"44 wait 30 seconds\r\n"),
    "/fail/40": lambda c: orderly(c, b"40\r\n"),
    "/fail/61": lambda c: orderly(c, b"61 not on the guest list\r\n"),
    "/fail/62": lambda c: orderly(c, b"62 certificate expired\r\n"),
    "/fail/59": lambda c: orderly(c, b"59 " + b"m" * 1024 + b"\r\n"),
    # Input, and pages for certificate holders.
    "/search": search(b"10"),
    "/secret": search(b"11"),
    "/private": private,
    "/private/inner": private,
    "/privateer": public,
    "/public": public,
}


def gemini_stall(conn):
    conn.sendall(b"20 text/gemini\r\n# Before the stall\n")
    time.sleep(STALL_SECONDS)


def gemini_stall_header(conn):
    time.sleep(STALL_SECONDS)


def gemini_endless(meta):
    def send(conn):
        conn.sendall(b"20 " + meta + b"\r\n")
        block = b"=" * 16384
        while True:
            conn.sendall(block)
    return send


def gemini_trickle(conn):
    conn.sendall(b"20 application/octet-stream\r\n")
    for _ in range(100):
        conn.sendall(b"t" * 100)
        time.sleep(0.1)
    orderly(conn)


GEMINI.update({
    "/stall": gemini_stall,
    "/stall-header": gemini_stall_header,
    "/endless.gmi": gemini_endless(b"text/gemini"),
    "/endless.bin": gemini_endless(b"application/octet-stream"),
    "/trickle.bin": gemini_trickle,
})


def gemini_context(server):
    if not server.client_certs:
        return server.context
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(server.cert, server.key)
    trusted = glob.glob(os.path.join(server.client_certs, "*.crt"))
    if trusted:
        context.verify_mode = ssl.CERT_OPTIONAL
        for path in trusted:
            context.load_verify_locations(path)
    return context


class GeminiHandler(socketserver.BaseRequestHandler):
    def handle(self):
        server = self.server
        try:
            conn = gemini_context(server).wrap_socket(self.request, server_side=True)
        except (OSError, ssl.SSLError):
            return
        conn.client_name = None
        peer = conn.getpeercert()
        if peer:
            for field in peer.get("subject", ()):
                for key, value in field:
                    if key == "commonName":
                        conn.client_name = value
        line = b""
        try:
            while b"\r\n" not in line and len(line) < 2048:
                data = conn.recv(2048)
                if not data:
                    break
                line += data
        except (OSError, ssl.SSLError):
            pass
        if b"\r\n" not in line:
            return  # no request came: the client gave up after the handshake
        request = line.split(b"\r\n")[0].decode("utf-8", "replace")
        conn.request_line = request
        if server.log:
            with open(server.log, "a") as log:
                log.write(request + "\n")
        path = "/" + request.split("/", 3)[3] if request.count("/") >= 3 else "/"
        path = path.split("?")[0]
        handler = GEMINI.get(path, lambda c: orderly(c, b"51 not scripted\r\n"))
        try:
            handler(conn)
        except (OSError, ssl.SSLError):
            pass


# ----------------------------------------------------------- Mute, backlog

class MuteHandler(socketserver.BaseRequestHandler):
    def handle(self):
        time.sleep(STALL_SECONDS)


class Server(socketserver.ThreadingTCPServer):
    allow_reuse_address = True
    daemon_threads = True


def serve_backlog():
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(0)
    port = listener.getsockname()[1]
    fillers = []
    for _ in range(4):
        filler = socket.socket()
        filler.setblocking(False)
        try:
            filler.connect(("127.0.0.1", port))
        except BlockingIOError:
            pass
        fillers.append(filler)
    time.sleep(0.2)
    print("PORT %d" % port, flush=True)
    sys.stdin.read()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("mode", choices=["http", "gemini", "mute", "backlog"])
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--log")
    parser.add_argument("--client-certs")
    args = parser.parse_args()
    if args.mode == "backlog":
        serve_backlog()
        return
    handler = {"http": HttpHandler, "gemini": GeminiHandler, "mute": MuteHandler}[args.mode]
    server = Server(("127.0.0.1", args.port), handler)
    server.log = args.log
    server.client_certs = args.client_certs
    server.cert, server.key = args.cert, args.key
    if args.mode == "gemini":
        server.context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        server.context.load_cert_chain(args.cert, args.key)
    print("PORT %d" % server.server_address[1], flush=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    # Ends with the test that started it (SIGTERM) or when its stdin closes.
    sys.stdin.read()


if __name__ == "__main__":
    main()
