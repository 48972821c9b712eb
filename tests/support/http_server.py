#!/usr/bin/python3
"""A real HTTP server on 127.0.0.1 for the tests: a small remote site to harvest.

Prints "READY <port>" once it listens and exits when its standard input closes, so that it never
outlives the test that started it. Every request is appended to the --log file as one JSON line:
the request line exactly as it arrived, the headers in order and the body.

Files below --root are served as raw bytes. A file NAME may have a NAME.headers beside it whose
lines are sent as extra response headers (a "Status: 404 Not Found" line sets the status), so a
page can carry a charset header that disagrees with its bytes, or be an error page with a body.
Content-Type is otherwise "text/html" without a charset (pictures by their extension).

Special paths:
  /redirect/N          302 to /redirect/N-1 ... /redirect/0 answers "arrived"
  /loop/a, /loop/b     302 to each other, for ever
  /trickle             200 with a long Content-Length, then one byte a second
  /stall               reads the request and never answers
  /truncated           Content-Length 1000, then 100 bytes and the connection closed
  /busy/KEY?n=N        429 with "Retry-After: 1" for the first N requests of KEY, then "done"
  /unavailable/KEY?n=N the same with 503
  /login               POST user=reader&password=secret sets the cookie "sid"; else 403
  /members             the members' page with the cookie "sid", else 403 "login first"
  /bytes?n=N           N bytes of "x"
  /echo                the request line and headers as the body
"""

import argparse
import json
import os
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlsplit

from test_server_life import announce

SESSION = "s3cr3t-session"
TYPES = {".gif": "image/gif", ".jpg": "image/jpeg", ".jpeg": "image/jpeg",
         ".png": "image/png", ".bmp": "image/bmp", ".txt": "text/plain"}


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    root = "."
    log_path = None
    log_lock = threading.Lock()
    counts = {}
    counts_lock = threading.Lock()

    def log_message(self, format, *args):
        pass

    def record(self, body):
        entry = {
            "line": self.raw_requestline.decode("latin-1").rstrip("\r\n"),
            "headers": [[k, v] for k, v in self.headers.items()],
            "body": body.decode("latin-1"),
        }
        with self.log_lock, open(self.log_path, "a", encoding="utf-8") as log:
            log.write(json.dumps(entry) + "\n")

    def answer(self, status, body=b"", headers=(), reason=None):
        self.send_response(status, reason)
        names = {k.lower() for k, _ in headers}
        if "content-type" not in names:
            self.send_header("Content-Type", "text/html")
        for k, v in headers:
            self.send_header(k, v)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def count(self, key):
        with self.counts_lock:
            self.counts[key] = self.counts.get(key, 0) + 1
            return self.counts[key]

    def do_HEAD(self):
        self.do_GET()

    def do_POST(self):
        self.do_GET()

    def do_GET(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        self.record(body)
        url = urlsplit(self.path)
        path, query = url.path, parse_qs(url.query)
        if path.startswith("/redirect/"):
            n = int(path.rsplit("/", 1)[1])
            if n > 0:
                return self.answer(302, headers=[("Location", "/redirect/%d" % (n - 1))])
            return self.answer(200, b"arrived")
        if path.startswith("/loop/"):
            other = "/loop/b" if path == "/loop/a" else "/loop/a"
            return self.answer(302, headers=[("Location", other)])
        if path == "/trickle":
            self.send_response(200)
            self.send_header("Content-Length", "100000")
            self.end_headers()
            try:
                for _ in range(600):
                    self.wfile.write(b"x")
                    self.wfile.flush()
                    time.sleep(1)
            except OSError:
                pass
            self.close_connection = True
            return
        if path == "/stall":
            time.sleep(600)
            return
        if path == "/truncated":
            self.send_response(200)
            self.send_header("Content-Length", "1000")
            self.end_headers()
            self.wfile.write(b"y" * 100)
            self.wfile.flush()
            self.close_connection = True
            return
        if path.startswith("/busy/") or path.startswith("/unavailable/"):
            status = 429 if path.startswith("/busy/") else 503
            if self.count(path) <= int(query.get("n", ["1"])[0]):
                return self.answer(status, b"slow down", [("Retry-After", "1")])
            return self.answer(200, b"done")
        if path == "/login":
            form = parse_qs(body.decode("latin-1"))
            if self.command == "POST" and form.get("user") == ["reader"] and \
                    form.get("password") == ["secret"]:
                return self.answer(200, b"welcome", [("Set-Cookie", "sid=%s; Path=/" % SESSION)])
            return self.answer(403, b"wrong password")
        if path == "/members":
            if ("sid=%s" % SESSION) in (self.headers.get("Cookie") or ""):
                return self.answer(200, "会员专区".encode("gbk"))
            return self.answer(403, b"login first")
        if path == "/bytes":
            return self.answer(200, b"x" * int(query["n"][0]))
        if path == "/echo":
            text = self.raw_requestline.decode("latin-1") + "".join(
                "%s: %s\r\n" % kv for kv in self.headers.items())
            return self.answer(200, text.encode("latin-1"), [("Content-Type", "text/plain")])
        return self.serve_file(path)

    def serve_file(self, path):
        file = os.path.normpath(os.path.join(self.root, path.lstrip("/")))
        if not file.startswith(os.path.abspath(self.root)) or not os.path.isfile(file):
            return self.answer(404, b"no such file")
        with open(file, "rb") as f:
            data = f.read()
        status, reason, headers = 200, None, []
        ext = os.path.splitext(file)[1].lower()
        if ext in TYPES:
            headers.append(("Content-Type", TYPES[ext]))
        if os.path.isfile(file + ".headers"):
            with open(file + ".headers", encoding="latin-1") as f:
                for line in f.read().splitlines():
                    name, _, value = line.partition(":")
                    if name.lower() == "status":
                        code, _, reason = value.strip().partition(" ")
                        status = int(code)
                    elif name:
                        headers = [h for h in headers if h[0].lower() != name.lower()]
                        headers.append((name, value.strip()))
        return self.answer(status, data, headers, reason or None)


class Server(ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def handle_error(self, request, client_address):
        pass  # clients that give up on /trickle and /stall are expected


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--log", required=True)
    args = parser.parse_args()
    Handler.root = os.path.abspath(args.root)
    Handler.log_path = args.log
    server = Server(("127.0.0.1", 0), Handler)
    announce(server.server_address[1])
    server.serve_forever()


if __name__ == "__main__":
    main()
