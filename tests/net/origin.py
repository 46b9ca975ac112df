#!/usr/bin/env python3
"""Loopback origin for the network tests.

Every request is recorded under its path and can be read back with GET /_record?path=<path>.
Query parameters shape the answer:
  status=N       status code (default 200)
  hdelay=MS      wait before the status line
  bdelay=MS      wait between the headers and the body
  location=URL   a Location header
  loop=1         302 to the same address, for ever
  gzip=1         a gzip body with Content-Encoding: gzip
  size=N         a body of N bytes
  invalid=1      a body of three bytes that are not UTF-8
  weird=1        repeated and non-ASCII response header fields
  ctype=TEXT     the Content-Type
  short=1        announce more body than is sent, then close the connection
  stream=N       a body of N bytes written in pieces (not held in memory)
  endless=1      a chunked body that never ends
  trickle=N      a body of N pieces of 1000 bytes, one every `every` ms (default 500)
  stall=N        announce N + 1000 bytes, send N, then send nothing more
  bighdr=N       a response header line of N bytes
Paths under /ip/ answer like an egress echo: 198.51.100.7 through a proxy (Via), else 203.0.113.5.
A UDP listener on --dns swallows every query, so a name lookup there hangs.
"""
import argparse
import base64
import email.parser
import email.policy
import gzip
import json
import socket
import ssl
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlsplit

RECORDS = {}
LOCK = threading.Lock()


def parse_multipart(content_type, body):
    msg = email.parser.BytesParser(policy=email.policy.HTTP).parsebytes(
        b"Content-Type: " + content_type.encode() + b"\r\n\r\n" + body)
    parts = []
    for part in msg.iter_parts():
        parts.append({
            "name": part.get_param("name", header="content-disposition"),
            "filename": part.get_filename(),
            "contentType": part.get("Content-Type"),
            "data": base64.b64encode(part.get_payload(decode=True) or b"").decode(),
        })
    return parts


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def handle_any(self):
        url = urlsplit(self.path)
        q = {k: v[0] for k, v in parse_qs(url.query).items()}
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        if url.path == "/_record":
            with LOCK:
                data = json.dumps(RECORDS.get(q.get("path", ""), [])).encode()
            return self.answer(200, [("Content-Type", "application/json")], data)
        record = {
            "method": self.command,
            "path": url.path,
            "query": url.query,
            "headers": [[k, v] for k, v in self.headers.items()],
            "body": base64.b64encode(body).decode(),
        }
        ctype = self.headers.get("Content-Type") or ""
        if ctype.startswith("multipart/form-data"):
            record["parts"] = parse_multipart(ctype, body)
        with LOCK:
            RECORDS.setdefault(url.path, []).append(record)

        if "hdelay" in q:
            time.sleep(int(q["hdelay"]) / 1000)
        headers = []
        payload = b"ok"
        if url.path.startswith("/ip/"):
            payload = b"  198.51.100.7\n" if self.headers.get("Via") else b"\n203.0.113.5  "
        if "size" in q:
            payload = b"x" * int(q["size"])
        if q.get("invalid"):
            payload = b"\xff\xfe\xfd"
        if q.get("gzip"):
            payload = gzip.compress(b"hello gzip " * 20)
            headers.append(("Content-Encoding", "gzip"))
        if "location" in q:
            headers.append(("Location", q["location"]))
        if q.get("loop"):
            headers.append(("Location", self.path))
            q["status"] = "302"
        if q.get("weird"):
            headers += [("Set-Cookie", "a=1"), ("Set-Cookie", "b=2"), ("X-Latin", "caf\u00e9")]
        headers.append(("Content-Type", q.get("ctype", "text/plain; charset=utf-8")))
        if "bighdr" in q:
            headers.append(("X-Big", "b" * int(q["bighdr"])))
        if "trickle" in q or "stall" in q:
            return self.trickle(headers, q)
        if "stream" in q or q.get("endless"):
            return self.stream(headers, int(q.get("stream", -1)))
        self.answer(int(q.get("status", 200)), headers, payload, int(q.get("bdelay", 0)),
                    100 if q.get("short") else 0)

    def answer(self, status, headers, payload, bdelay=0, missing=0):
        self.send_response_only(status)
        for k, v in headers:
            self.send_header(k, v.encode("latin-1").decode("latin-1"))
        self.send_header("Content-Length", str(len(payload) + missing))
        if missing:
            self.close_connection = True
        self.end_headers()
        self.wfile.flush()
        if bdelay:
            time.sleep(bdelay / 1000)
        if self.command != "HEAD":
            self.wfile.write(payload)

    def stream(self, headers, size):
        self.send_response_only(200)
        for k, v in headers:
            self.send_header(k, v)
        piece = b"z" * 65536
        try:
            if size < 0:
                self.send_header("Transfer-Encoding", "chunked")
                self.end_headers()
                chunk = b"%x\r\n" % len(piece) + piece + b"\r\n"
                while True:
                    self.wfile.write(chunk)
            self.send_header("Content-Length", str(size))
            self.end_headers()
            while size > 0:
                n = min(size, len(piece))
                self.wfile.write(piece[:n])
                size -= n
        except (BrokenPipeError, ConnectionResetError):
            self.close_connection = True

    def trickle(self, headers, q):
        pieces, every = int(q.get("trickle", 1)), int(q.get("every", 500)) / 1000
        stall = int(q.get("stall", -1))
        self.send_response_only(200)
        for k, v in headers:
            self.send_header(k, v)
        self.send_header("Content-Length", str(stall + 1000 if stall >= 0 else pieces * 1000))
        self.end_headers()
        try:
            if stall >= 0:
                self.wfile.write(b"z" * stall)
                self.wfile.flush()
                time.sleep(120)
                return
            for _ in range(pieces):
                self.wfile.write(b"z" * 1000)
                self.wfile.flush()
                time.sleep(every)
        except (BrokenPipeError, ConnectionResetError):
            self.close_connection = True

    do_GET = do_POST = do_PUT = do_PATCH = do_DELETE = do_HEAD = do_OPTIONS = handle_any


class Server(ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def swallow_dns(address):
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.bind((address, 53))
    while True:
        sock.recvfrom(4096)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--http", type=int, required=True)
    ap.add_argument("--https", type=int, required=True)
    ap.add_argument("--cert", required=True)
    ap.add_argument("--key", required=True)
    ap.add_argument("--dns")
    args = ap.parse_args()
    plain = Server(("127.0.0.1", args.http), Handler)
    secure = Server(("127.0.0.1", args.https), Handler)
    ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    ctx.load_cert_chain(args.cert, args.key)
    secure.socket = ctx.wrap_socket(secure.socket, server_side=True)
    if args.dns:
        threading.Thread(target=swallow_dns, args=(args.dns,), daemon=True).start()
    threading.Thread(target=secure.serve_forever, daemon=True).start()
    plain.serve_forever()


if __name__ == "__main__":
    main()
