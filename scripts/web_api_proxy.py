#!/usr/bin/env python3
"""The scores service beside the browser page, on the same origin: requests under /api/ go to
the service (skarvel-scores on 127.0.0.1); scripts/web-serve.py serves everything else.

proxy(handler, api_port) is the part the page server calls for a path under /api/: it passes the
method, the body and the headers the service reads (Content-Type, Authorization) and adds the
player's address as X-Forwarded-For (the service believes it from 127.0.0.1 only, with
--trusted-proxy 127.0.0.1). It never logs a header: an Authorization header holds a token.
"""
import http.client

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
