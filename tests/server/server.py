#!/usr/bin/env python3
"""Stand-in for the agency's central server, for the tests and the demo.

Listens on 127.0.0.1 on a port the system picks and prints that port alone
on the first line of standard output, then serves until it gets SIGTERM or
SIGINT, its parent process goes away, or --lifetime seconds pass (0: no
limit).

    server.py [--tls CERT KEY] [--state DIR] [--lifetime S] [--demo | --no-demo]

The endpoints live in the modules routes_*.py beside this file; each has a
function register(server) that adds its handlers with server.route(...).
The demo's endpoints (routes_demo.py, all under /demo/) are served unless
--no-demo is given (server.demo); they change nothing of the others.
--state DIR (default: a fresh temporary folder) is where endpoints keep what
they receive. Two files there steer and record the server:

  faults.json     a JSON list of scripted faults, read again whenever it
                  changes; each applies to the requests matching it:
                    {"path": "/x", "method": "POST", "field": {"command": "add"},
                     "skip": 0, "count": 1,
                     "kind": "delay" | "drop" | "cut" | "status" | "text" | "throttle",
                     "seconds": 3, "status": 500, "body": "...", "rate": 20000}
                  path, method and field narrow the match; skip lets that
                  many matching requests through first; count (default 1,
                  0 = always) is how many it hits. delay waits, then answers
                  normally; drop closes the connection without a reply
                  (with "after": N, as soon as N bytes of the body are in,
                  the client still sending; such a drop is matched on path
                  and method only); cut
                  sends the headers and half of the normal body, then
                  closes; status answers that status with body; text answers
                  200 with body; throttle (matched on path and method only,
                  for as long as it is listed) reads the request and writes
                  the reply at rate bytes a second.
  requests.jsonl  one JSON object per request: method, path, query, form
                  fields (file parts as {"filename", "size", "type"}), the
                  status sent and the fault applied. A request whose body
                  ends before its Content-Length (the client went away) is
                  logged with fault "incomplete" and reaches no endpoint.
"""

import argparse
import glob
import importlib
import json
import os
import signal
import socket
import ssl
import sys
import tempfile
import threading
import time
import urllib.parse
import http.server

HERE = os.path.dirname(os.path.abspath(__file__))


class Part:
    """One field of a multipart form."""

    def __init__(self, name, value, filename=None, content_type=None):
        self.name = name
        self.value = value  # bytes
        self.filename = filename
        self.content_type = content_type

    def text(self):
        return self.value.decode("latin-1")


def parse_multipart(body, content_type):
    """The parts of a multipart/form-data body, in order."""
    boundary = None
    for item in content_type.split(";")[1:]:
        key, _, value = item.strip().partition("=")
        if key.lower() == "boundary":
            boundary = value.strip('"')
    if not boundary:
        return []
    delimiter = b"--" + boundary.encode("latin-1")
    parts = []
    for chunk in body.split(delimiter)[1:]:
        if chunk.startswith(b"--"):
            break
        if chunk.startswith(b"\r\n"):
            chunk = chunk[2:]
        if chunk.endswith(b"\r\n"):
            chunk = chunk[:-2]
        head, _, value = chunk.partition(b"\r\n\r\n")
        name = filename = ctype = None
        for line in head.decode("latin-1").split("\r\n"):
            key, _, rest = line.partition(":")
            if key.lower() == "content-disposition":
                for attr in rest.split(";")[1:]:
                    k, _, v = attr.strip().partition("=")
                    if k == "name":
                        name = v.strip('"')
                    elif k == "filename":
                        filename = v.strip('"')
            elif key.lower() == "content-type":
                ctype = rest.strip()
        if name is not None:
            parts.append(Part(name, value, filename, ctype))
    return parts


class Request:
    def __init__(self, handler, method, body):
        parsed = urllib.parse.urlsplit(handler.path)
        self.method = method
        self.path = parsed.path
        self.query = dict(urllib.parse.parse_qsl(parsed.query, keep_blank_values=True))
        self.headers = handler.headers
        self.body = body
        self.parts = []
        ctype = handler.headers.get("Content-Type", "")
        if ctype.lower().startswith("multipart/form-data"):
            self.parts = parse_multipart(body, ctype)
        elif ctype.lower().startswith("application/x-www-form-urlencoded"):
            for k, v in urllib.parse.parse_qsl(body.decode("latin-1"), keep_blank_values=True):
                self.parts.append(Part(k, v.encode("latin-1")))

    def field(self, name, default=None):
        """The text of the first form field of that name."""
        for part in self.parts:
            if part.name == name:
                return part.text()
        return default

    def part(self, name):
        for part in self.parts:
            if part.name == name:
                return part
        return None

    def summary(self):
        fields = []
        for p in self.parts:
            if p.filename is not None:
                fields.append([p.name, {"filename": p.filename, "size": len(p.value),
                                        "type": p.content_type}])
            else:
                fields.append([p.name, p.text()])
        return {"method": self.method, "path": self.path, "query": self.query,
                "fields": fields}


class Reply:
    def __init__(self, status=200, body=b"", content_type="text/plain; charset=utf-8",
                 headers=None, length=True):
        self.status = status
        self.body = body.encode("utf-8") if isinstance(body, str) else body
        self.content_type = content_type
        self.headers = headers or []
        self.length = length  # False: no Content-Length, the body ends with the connection


class Faults:
    """The scripted faults of faults.json, with how often each has matched."""

    def __init__(self, path):
        self.path = path
        self.lock = threading.Lock()
        self.stamp = None
        self.items = []
        self.seen = []

    def _reload(self):
        try:
            st = os.stat(self.path)
            stamp = (st.st_mtime_ns, st.st_size, st.st_ino)
        except OSError:
            stamp = None
        if stamp == self.stamp:
            return
        self.stamp = stamp
        self.items = []
        if stamp is not None:
            try:
                with open(self.path, encoding="utf-8") as f:
                    self.items = json.load(f)
            except (OSError, ValueError):
                self.items = []
        self.seen = [0] * len(self.items)

    def _counts(self, i, fault):
        """Counts a match of fault i; whether the fault hits it."""
        self.seen[i] += 1
        skip = fault.get("skip", 0)
        count = fault.get("count", 1)
        if self.seen[i] <= skip:
            return False
        return not (count and self.seen[i] > skip + count)

    def take_early(self, method, path):
        """The drop with "after" for a request whose body is not read yet."""
        with self.lock:
            self._reload()
            for i, fault in enumerate(self.items):
                if fault.get("kind") != "drop" or "after" not in fault:
                    continue
                if fault.get("path", path) != path or fault.get("method", method) != method:
                    continue
                if self._counts(i, fault):
                    return fault
        return None

    def take(self, request):
        with self.lock:
            self._reload()
            for i, fault in enumerate(self.items):
                if fault.get("kind") == "throttle" or "after" in fault:
                    continue
                if "path" in fault and fault["path"] != request.path:
                    continue
                if "method" in fault and fault["method"] != request.method:
                    continue
                wanted = fault.get("field", {})
                if any(request.field(k) != v for k, v in wanted.items()):
                    continue
                if self._counts(i, fault):
                    return fault
        return None


    def throttle(self, method, path):
        """The rate of the first throttle matching path and method (they
        match on nothing else and hold for as long as they are listed), or 0."""
        with self.lock:
            self._reload()
            for fault in self.items:
                if fault.get("kind") != "throttle":
                    continue
                if fault.get("path", path) == path and fault.get("method", method) == method:
                    return int(fault.get("rate", 0))
        return 0


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, state, demo):
        super().__init__(("127.0.0.1", 0), Handler)
        self.state = state
        self.demo = demo
        self.routes = []  # (method, path or prefix, is_prefix, function)
        self.faults = Faults(os.path.join(state, "faults.json"))
        self.log_lock = threading.Lock()
        self.log_path = os.path.join(state, "requests.jsonl")

    def handle_error(self, request, client_address):
        # A client that went away mid-request (killed, timed out) is part of
        # the tests; anything else is worth its traceback.
        if isinstance(sys.exc_info()[1], ConnectionError):
            return
        super().handle_error(request, client_address)

    def route(self, method, path, function, prefix=False):
        """function(server, request) -> Reply. A prefix route matches every
        path that starts with it; the first match wins."""
        self.routes.append((method, path, prefix, function))

    def base_url(self):
        scheme = "https" if isinstance(self.socket, ssl.SSLSocket) else "http"
        return "%s://127.0.0.1:%d" % (scheme, self.server_address[1])

    def find(self, request):
        for method, path, prefix, function in self.routes:
            if method != request.method:
                continue
            if (prefix and request.path.startswith(path)) or request.path == path:
                return function
        return None

    def record(self, entry):
        with self.log_lock:
            with open(self.log_path, "a", encoding="utf-8") as f:
                f.write(json.dumps(entry) + "\n")


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def read_body(self, rate, limit=None):
        """The body, or None when it ends early; `limit` stops after that
        many bytes."""
        length = int(self.headers.get("Content-Length") or 0)
        if self.headers.get("Transfer-Encoding", "").lower() == "chunked":
            return self.read_chunked()
        if limit is not None:
            length = min(length, limit)
        body = bytearray()
        while len(body) < length:
            step = length - len(body)
            if rate:
                step = min(step, max(1, rate // 10))
            data = self.rfile.read(step)
            if not data:
                break
            body += data
            if rate:
                time.sleep(len(data) / rate)
        return bytes(body) if len(body) == length else None

    def read_chunked(self):
        body = bytearray()
        while True:
            line = self.rfile.readline()
            if not line:
                return None
            size = int(line.strip().split(b";")[0] or b"0", 16)
            if size == 0:
                self.rfile.readline()
                return bytes(body)
            data = self.rfile.read(size)
            if len(data) < size:
                return None
            body += data
            self.rfile.readline()

    def hang_up(self, entry):
        """Logs the request and closes the connection without a reply."""
        entry["status"] = None
        self.server.record(entry)
        self.close_connection = True
        try:
            self.connection.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass

    def handle_any(self, method):
        faults = self.server.faults
        path = urllib.parse.urlsplit(self.path).path
        rate = faults.throttle(method, path)
        early = faults.take_early(method, path) if method in ("POST", "PUT") else None
        if early:
            self.read_body(rate, int(early.get("after", 0)))
            self.hang_up({"method": method, "path": path, "fault": "drop"})
            return
        body = self.read_body(rate) if method in ("POST", "PUT") else b""
        if body is None:
            self.hang_up({"method": method, "path": path, "fault": "incomplete"})
            return
        request = Request(self, method, body)
        fault = faults.take(request)
        kind = fault.get("kind") if fault else ("throttle" if rate else None)
        entry = request.summary()
        entry["fault"] = kind
        if kind == "delay":
            time.sleep(float(fault.get("seconds", 1)))
        if kind == "drop":
            self.hang_up(entry)
            return
        if kind == "status":
            reply = Reply(int(fault.get("status", 500)), fault.get("body", ""),
                          "text/html; charset=utf-8")
        elif kind == "text":
            reply = Reply(200, fault.get("body", ""))
        else:
            function = self.server.find(request)
            if function is None:
                reply = Reply(404, "no encontrado")
            else:
                try:
                    reply = function(self.server, request)
                except Exception as error:  # a broken endpoint answers 500, the server lives on
                    reply = Reply(500, "error del servidor de pruebas: %r" % (error,))
        entry["status"] = reply.status
        self.server.record(entry)
        self.send(reply, method, cut=(kind == "cut"), rate=rate)

    def send(self, reply, method, cut=False, rate=0):
        self.send_response(reply.status)
        self.send_header("Content-Type", reply.content_type)
        for key, value in reply.headers:
            self.send_header(key, value)
        if reply.length:
            self.send_header("Content-Length", str(len(reply.body)))
        else:
            self.send_header("Connection", "close")
            self.close_connection = True
        self.end_headers()
        if method == "HEAD":
            return
        body = reply.body[: len(reply.body) // 2] if cut else reply.body
        try:
            if rate:
                step = max(1, rate // 10)
                for i in range(0, len(body), step):
                    self.wfile.write(body[i:i + step])
                    self.wfile.flush()
                    time.sleep(len(body[i:i + step]) / rate)
            else:
                self.wfile.write(body)
            self.wfile.flush()
        except OSError:
            self.close_connection = True
            return
        if cut:
            self.close_connection = True
            self.connection.shutdown(socket.SHUT_RDWR)

    def do_GET(self):
        self.handle_any("GET")

    def do_HEAD(self):
        self.handle_any("HEAD")

    def do_POST(self):
        self.handle_any("POST")


def load_routes(server):
    # Route modules say "from server import Reply": let that be this module.
    # They are imported by name, so one may use another's helpers.
    sys.modules.setdefault("server", sys.modules[__name__])
    if HERE not in sys.path:
        sys.path.insert(0, HERE)
    for path in sorted(glob.glob(os.path.join(HERE, "routes_*.py"))):
        name = os.path.splitext(os.path.basename(path))[0]
        importlib.import_module(name).register(server)


def watch_parent(server, parent):
    while True:
        time.sleep(0.5)
        if os.getppid() != parent:
            server.shutdown()
            return


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tls", nargs=2, metavar=("CERT", "KEY"))
    parser.add_argument("--state")
    parser.add_argument("--lifetime", type=float, default=900)
    parser.add_argument("--demo", action=argparse.BooleanOptionalAction, default=True)
    args = parser.parse_args()

    state = args.state or tempfile.mkdtemp(prefix="tarnel-server-")
    os.makedirs(state, exist_ok=True)
    server = Server(state, args.demo)
    if args.tls:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.tls[0], args.tls[1])
        server.socket = context.wrap_socket(server.socket, server_side=True)
    load_routes(server)

    def stop(*_):
        threading.Thread(target=server.shutdown, daemon=True).start()

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    # Never outlive the test or script that started us.
    threading.Thread(target=watch_parent, args=(server, os.getppid()), daemon=True).start()
    if args.lifetime > 0:
        timer = threading.Timer(args.lifetime, stop)
        timer.daemon = True
        timer.start()
    print(server.server_address[1], flush=True)
    server.serve_forever()
    server.server_close()


if __name__ == "__main__":
    main()
