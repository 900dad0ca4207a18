"""The self-update side of the central server: the version address and the
installer it names, served in the ways a download must cope with.

  GET  /actualizacion/version     "VERSION|ADDRESS|DIGEST". The query sets
                                  them: version (default "1.857"),
                                  direccion (default this server's
                                  /actualizacion/instalador) and digest:
                                  "upper" (default) or "lower" for the
                                  installer's SHA-1 in that case, "wrong"
                                  for the digest of other bytes.
  GET, HEAD /actualizacion/instalador           the installer, with its
                                                Content-Length.
  GET, HEAD /actualizacion/instalador_sin_largo the same bytes without a
                                                length (the connection
                                                closes after them).
  GET, HEAD /actualizacion/redirigir  302 with a short body of its own;
                                      "saltos" (default 1) redirects, by
                                      relative addresses, the last one to
                                      "destino" (default this server's
                                      /actualizacion/instalador).

The installer is the state folder's file "instalador", or 20480 fixed
bytes when there is none.
"""

import hashlib
import os
import urllib.parse

from server import Reply

DEFAULT_INSTALLER = bytes(range(256)) * 80


def installer(server):
    try:
        with open(os.path.join(server.state, "instalador"), "rb") as f:
            return f.read()
    except OSError:
        return DEFAULT_INSTALLER


def register(server):
    def version(s, r):
        data = installer(s)
        kind = r.query.get("digest", "upper")
        digest = hashlib.sha1(data + (b"x" if kind == "wrong" else b"")).hexdigest()
        digest = digest.lower() if kind == "lower" else digest.upper()
        address = r.query.get("direccion", s.base_url() + "/actualizacion/instalador")
        return Reply(200, "%s|%s|%s" % (r.query.get("version", "1.857"), address, digest))

    def with_length(s, r):
        return Reply(200, installer(s), "application/octet-stream")

    def without_length(s, r):
        return Reply(200, installer(s), "application/octet-stream", length=False)

    def redirect(s, r):
        hops = int(r.query.get("saltos", "1"))
        target = r.query.get("destino", s.base_url() + "/actualizacion/instalador")
        if hops > 1:
            query = dict(r.query, saltos=str(hops - 1))
            location = "redirigir?" + urllib.parse.urlencode(query)
        else:
            location = target
        return Reply(302, "Movido", headers=[("Location", location)])

    server.route("GET", "/actualizacion/version", version)
    for method in ("GET", "HEAD"):
        server.route(method, "/actualizacion/instalador", with_length)
        server.route(method, "/actualizacion/instalador_sin_largo", without_length)
        server.route(method, "/actualizacion/redirigir", redirect)
