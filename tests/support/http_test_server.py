#!/usr/bin/env python3
"""Small HTTP(S) server for the HTTP helper tests.

Listens on 127.0.0.1 on a free port, prints the port on the first line of
standard output and serves until it is terminated (or at most two minutes).
With --tls CERT KEY it speaks HTTPS with that certificate.

Paths: /hello (200, text), /missing (404 with a body), /binary (200, bytes
holding zeros), /slow (answers after three seconds).
"""

import http.server
import ssl
import sys
import threading
import time

BINARY = bytes([0, 1, 2, 0, 255, 0]) * 1000


class Handler(http.server.BaseHTTPRequestHandler):
    def reply(self, status, body):
        self.send_response(status)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        if self.path == "/hello":
            self.reply(200, b"hola mundo")
        elif self.path == "/missing":
            self.reply(404, b"no encontrado")
        elif self.path == "/binary":
            self.reply(200, BINARY)
        elif self.path == "/slow":
            time.sleep(3)
            self.reply(200, b"tarde")
        else:
            self.reply(400, b"?")

    def log_message(self, *args):
        pass


def main():
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    if len(sys.argv) == 4 and sys.argv[1] == "--tls":
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(sys.argv[2], sys.argv[3])
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    # Never outlive a test that died without stopping us.
    threading.Timer(120, server.shutdown).start()
    server.serve_forever()


if __name__ == "__main__":
    main()
