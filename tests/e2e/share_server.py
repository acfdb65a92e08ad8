#!/usr/bin/env python3
"""The two image services on the loopback for the share scenario.

  share_server.py FOLDER TOKEN

Listens on 127.0.0.1 at a port the system picks and writes it to
FOLDER/port. GET /pixiv_sketch_token.php answers the token; a POST to
/api/temporary_media/ is kept whole in FOLDER/upload.bin with its headers in
FOLDER/upload.head. The first such upload is answered with a 307 to a second
listener on 127.0.0.1 (another host for the client), the later ones with a
page on this server. Every request line goes to FOLDER/requests.txt, every
request the second listener gets to FOLDER/elsewhere.txt.
"""
import http.server
import json
import os
import sys
import threading

folder, token = sys.argv[1], sys.argv[2]


class Services(http.server.BaseHTTPRequestHandler):
    uploads = 0

    def log_message(self, *args):
        pass

    def note(self):
        with open(os.path.join(folder, "requests.txt"), "a") as f:
            f.write(self.command + " " + self.path + "\n")

    def answer(self, body, status=200):
        data = json.dumps(body).encode()
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def do_GET(self):
        self.note()
        if self.path == "/pixiv_sketch_token.php":
            self.answer({"token": token})
        else:
            self.answer({}, 404)

    def do_POST(self):
        self.note()
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        if not self.path.startswith("/api/temporary_media/"):
            self.answer({}, 404)
            return
        with open(os.path.join(folder, "upload.head"), "w") as f:
            f.write(str(self.headers))
        with open(os.path.join(folder, "upload.part"), "wb") as f:
            f.write(body)
        os.replace(os.path.join(folder, "upload.part"), os.path.join(folder, "upload.bin"))
        Services.uploads += 1
        if Services.uploads == 1:
            self.send_response(307)
            self.send_header("Location", "http://127.0.0.1:%d/api/temporary_media/?" % elsewhere.server_address[1])
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        port = self.server.server_address[1]
        self.answer({"data": {"redirect_url": "http://127.0.0.1:%d/sketch/posted" % port}})


class Elsewhere(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def note(self):
        with open(os.path.join(folder, "elsewhere.txt"), "a") as f:
            f.write(self.command + " " + self.path + "\n" + str(self.headers))
        self.send_response(404)
        self.send_header("Content-Length", "0")
        self.end_headers()

    do_GET = do_POST = note


elsewhere = http.server.HTTPServer(("127.0.0.1", 0), Elsewhere)
threading.Thread(target=elsewhere.serve_forever, daemon=True).start()
server = http.server.HTTPServer(("127.0.0.1", 0), Services)
with open(os.path.join(folder, "port.part"), "w") as f:
    f.write(str(server.server_address[1]))
os.replace(os.path.join(folder, "port.part"), os.path.join(folder, "port"))
server.serve_forever()
