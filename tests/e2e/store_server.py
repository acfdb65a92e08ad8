#!/usr/bin/env python3
"""A brush store on the loopback for the store scenarios.

    store_server.py FOLDER PAGE_FILE [BRUSH_FILE]

Answers every GET with the page in PAGE_FILE (text/html), a brush download
(/ml_request) with the bytes of BRUSH_FILE named "Store Pencil ID.kvb" (ID
the request's id), or with 404 without one; notes each request line in
FOLDER/requests.txt and writes the port the system picked to FOLDER/port
once it listens.
"""
import http.server
import os
import sys
import urllib.parse

folder, page_file = sys.argv[1], sys.argv[2]
with open(page_file, "rb") as f:
    page = f.read()
brush = None
if len(sys.argv) > 3:
    with open(sys.argv[3], "rb") as f:
        brush = f.read()


class Store(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        with open(os.path.join(folder, "requests.txt"), "a") as log:
            log.write("GET %s\n" % self.path)
        if self.path.startswith("/ml_request"):
            query = urllib.parse.parse_qs(urllib.parse.urlsplit(self.path).query)
            ids = query.get("id", [])
            if brush is None or len(ids) != 1 or not ids[0].isdigit():
                self.send_error(404)
                return
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Content-Disposition", 'attachment; filename="Store Pencil %s.kvb"' % ids[0])
            self.send_header("Content-Length", str(len(brush)))
            self.end_headers()
            self.wfile.write(brush)
            return
        self.send_response(200)
        self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(len(page)))
        self.end_headers()
        self.wfile.write(page)

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Store)
with open(os.path.join(folder, "port.tmp"), "w") as f:
    f.write("%d\n" % server.server_address[1])
os.rename(os.path.join(folder, "port.tmp"), os.path.join(folder, "port"))
server.serve_forever()
