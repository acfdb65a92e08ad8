#!/usr/bin/env python3
"""Sets the X root window's _ICC_PROFILE property to a file's bytes, as a
desktop colour manager does for the display's profile, or removes it.

    root_icc_profile.py set PROFILE.icc
    root_icc_profile.py remove

xprop cannot set a property of more than 64 elements, so this goes through
Xlib. DISPLAY names the server.
"""
import ctypes
import ctypes.util
import sys

xlib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
xlib.XOpenDisplay.restype = ctypes.c_void_p
xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
xlib.XDefaultRootWindow.restype = ctypes.c_ulong
xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
xlib.XInternAtom.restype = ctypes.c_ulong
xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
xlib.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong,
                                 ctypes.c_int, ctypes.c_int, ctypes.c_char_p, ctypes.c_int]
xlib.XDeleteProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong]
xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]

display = xlib.XOpenDisplay(None)
if not display:
    sys.exit("root_icc_profile.py: cannot open the X display")
root = xlib.XDefaultRootWindow(display)
atom = xlib.XInternAtom(display, b"_ICC_PROFILE", 0)
if sys.argv[1:2] == ["set"] and len(sys.argv) == 3:
    data = open(sys.argv[2], "rb").read()
    cardinal = xlib.XInternAtom(display, b"CARDINAL", 0)
    PROP_MODE_REPLACE = 0
    xlib.XChangeProperty(display, root, atom, cardinal, 8, PROP_MODE_REPLACE, data, len(data))
elif sys.argv[1:] == ["remove"]:
    xlib.XDeleteProperty(display, root, atom)
else:
    sys.exit(__doc__)
xlib.XSync(display, 0)
xlib.XCloseDisplay(display)
