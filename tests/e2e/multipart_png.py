#!/usr/bin/env python3
"""Takes the picture out of the share scenario's upload.

  multipart_png.py UPLOAD BOUNDARY OUT.png

The form must hold exactly two parts named medium, the first empty; the
second part's body is written to OUT.png. Exits 1 with the reason otherwise.
"""
import sys

upload, boundary, out = sys.argv[1], sys.argv[2].encode(), sys.argv[3]
data = open(upload, "rb").read()
delimiter = b"--" + boundary
if not data.startswith(delimiter) or not data.rstrip(b"\r\n").endswith(delimiter + b"--"):
    sys.exit("the body is no form with the boundary")
parts = data.rstrip(b"\r\n")[len(delimiter):-len(delimiter + b"--")].split(b"\r\n" + delimiter)
if len(parts) != 2:
    sys.exit("the form holds %d parts, not 2" % len(parts))
bodies = []
for part in parts:
    head, sep, body = part.partition(b"\r\n\r\n")
    if not sep or b'name="medium"' not in head:
        sys.exit("a part is not named medium")
    if body.endswith(b"\r\n"):
        body = body[:-2]
    bodies.append(body)
if bodies[0] != b"":
    sys.exit("the first part is not empty")
if not bodies[1].startswith(b"\x89PNG\r\n\x1a\n"):
    sys.exit("the second part holds no PNG")
open(out, "wb").write(bodies[1])
