#!/usr/bin/env python3
"""The scores service beside the browser page, on the same origin: requests under /api/ go to
the service (skarvel-scores on 127.0.0.1), everything else is the page's files.

    scripts/web_api_proxy.py FOLDER PORT API_PORT

proxy(handler, api_port) is the part a page server calls for a path under /api/: it passes the
method, the body and the headers the service reads (Content-Type, Authorization) and adds the
player's address as X-Forwarded-For (the service believes it from 127.0.0.1 only, with
--trusted-proxy 127.0.0.1). It never logs a header: an Authorization header holds a token.
"""
import http.client
import http.server
import sys
from functools import partial

PASSED = ("Content-Type", "Authorization")
MAX_BODY = 1 << 20  # the service refuses far less; this only bounds what is read here


def proxy(handler, api_port):
    length = int(handler.headers.get("Content-Length") or 0)
    if length < 0 or length > MAX_BODY:
        handler.send_error(413, "Request too large")
        return
    body = handler.rfile.read(length) if length else None
    headers = {k: handler.headers[k] for k in PASSED if handler.headers.get(k)}
    headers["X-Forwarded-For"] = handler.client_address[0]
    try:
        conn = http.client.HTTPConnection("127.0.0.1", api_port, timeout=60)
        conn.request(handler.command, handler.path, body=body, headers=headers)
        answer = conn.getresponse()
        data = answer.read()
    except OSError:
        handler.send_error(502, "The scores service is not running")
        return
    handler.send_response(answer.status)
    for key in ("Content-Type", "Retry-After"):
        if answer.getheader(key):
            handler.send_header(key, answer.getheader(key))
    handler.send_header("Content-Length", str(len(data)))
    handler.send_header("Cache-Control", "no-store")
    handler.end_headers()
    handler.wfile.write(data)
    conn.close()


class PageAndApi(http.server.SimpleHTTPRequestHandler):
    api_port = 0

    def _api(self):
        if self.path.startswith("/api/"):
            proxy(self, self.api_port)
            return True
        return False

    def do_GET(self):
        if not self._api():
            super().do_GET()

    def do_POST(self):
        if not self._api():
            self.send_error(405)

    def do_PUT(self):
        if not self._api():
            self.send_error(405)

    def log_message(self, fmt, *args):
        # The request line only (never a header).
        sys.stderr.write("web: %s %s\n" % (self.address_string(), fmt % args))


def main():
    if len(sys.argv) != 4:
        sys.stderr.write("usage: web_api_proxy.py FOLDER PORT API_PORT\n")
        sys.exit(2)
    folder, port, api_port = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    PageAndApi.api_port = api_port
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), partial(PageAndApi, directory=folder))
    server.serve_forever()


if __name__ == "__main__":
    main()
