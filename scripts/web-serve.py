#!/usr/bin/python3
"""Serves the browser build's site (scripts/web-site.mjs wrote it) on 127.0.0.1 as a static host
should (tests/web/README.md, "Serving the site"):
    scripts/web-serve.py SITE_DIR PORT [API_PORT]
Only the files site.json lists are served. Each goes with its precompressed copy when the
request accepts it (FILE.br for "br", FILE.gz for "gzip", else the file itself), with
Content-Encoding and "Vary: Accept-Encoding"; content-hashed names are cached a year
("immutable"), the others (index.html, sw.js, the manifest, the icons) revalidated on each
visit against their ETag. With API_PORT, requests under /api/ go to the scores service on that
port of 127.0.0.1 (scripts/web_api_proxy.py), on the page's own origin."""
import hashlib
import http.server
import json
import os
import sys

from web_api_proxy import proxy

TYPES = {
    ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm", ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json", ".png": "image/png",
    ".json": "application/json",
}


def main():
    if len(sys.argv) not in (3, 4):
        sys.stderr.write("usage: web-serve.py SITE_DIR PORT [API_PORT]\n")
        sys.exit(2)
    site, port = sys.argv[1], int(sys.argv[2])
    api_port = int(sys.argv[3]) if len(sys.argv) == 4 else 0
    with open(os.path.join(site, "site.json"), encoding="utf-8") as f:
        listed = {e["name"]: e for e in json.load(f)["files"]}

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def do_HEAD(self):
            self.do_GET(body=False)

        def _api(self):
            if api_port and self.path.startswith("/api/"):
                proxy(self, api_port)
                return True
            return False

        def do_POST(self):
            if not self._api():
                self.send_error(405)

        def do_PUT(self):
            if not self._api():
                self.send_error(405)

        def do_GET(self, body=True):
            if body and self._api():
                return
            name = self.path.split("?", 1)[0].split("#", 1)[0].lstrip("/") or "index.html"
            entry = listed.get(name)
            if entry is None:
                self.send_error(404)
                return
            accepted = [a.split(";")[0].strip() for a in self.headers.get("Accept-Encoding", "").split(",")]
            path, encoding = os.path.join(site, name), None
            for enc, suffix in (("br", ".br"), ("gzip", ".gz")):
                if enc in accepted and entry.get(enc if enc == "br" else "gz"):
                    path, encoding = path + suffix, enc
                    break
            with open(path, "rb") as f:
                data = f.read()
            etag = '"%s%s"' % (hashlib.sha256(data).hexdigest()[:16], "-" + encoding if encoding else "")
            if self.headers.get("If-None-Match") == etag:
                self.send_response(304)
                self.send_header("ETag", etag)
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            self.send_response(200)
            self.send_header("Content-Type", TYPES.get(os.path.splitext(name)[1], "application/octet-stream"))
            self.send_header("Content-Length", str(len(data)))
            if encoding:
                self.send_header("Content-Encoding", encoding)
            self.send_header("Vary", "Accept-Encoding")
            self.send_header("ETag", etag)
            self.send_header("Cache-Control",
                             "public, max-age=31536000, immutable" if entry["immutable"] else "no-cache")
            self.end_headers()
            if body:
                self.wfile.write(data)

        def log_message(self, fmt, *args):
            sys.stderr.write("web: %s\n" % (fmt % args))

    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
    port = server.server_address[1]  # the one given, or the free one port 0 asked for
    print("web: serving %s at http://127.0.0.1:%d/ (Ctrl-C stops)" % (site, port), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
