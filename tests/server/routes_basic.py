"""Fixed pages for the HTTP helper tests, and the files a test puts in the
state folder's "files/" (GET /files/NAME)."""

import os
import time

from server import Reply

BINARY = bytes([0, 1, 2, 0, 255, 0]) * 1000


def register(server):
    server.route("GET", "/hello", lambda s, r: Reply(200, b"hola mundo", "application/octet-stream"))
    server.route("GET", "/missing", lambda s, r: Reply(404, b"no encontrado", "application/octet-stream"))
    server.route("GET", "/binary", lambda s, r: Reply(200, BINARY, "application/octet-stream"))

    def slow(s, r):
        time.sleep(3)
        return Reply(200, b"tarde", "application/octet-stream")

    server.route("GET", "/slow", slow)

    def files(s, r):
        name = r.path[len("/files/"):]
        if not name or "/" in name or name in (".", ".."):
            return Reply(404, "no encontrado")
        path = os.path.join(s.state, "files", name)
        try:
            with open(path, "rb") as f:
                return Reply(200, f.read(), "application/octet-stream")
        except OSError:
            return Reply(404, "no encontrado")

    server.route("GET", "/files/", files, prefix=True)
