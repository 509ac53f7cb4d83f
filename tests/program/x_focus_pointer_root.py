#!/usr/bin/env python3
"""Gives the X keyboard focus back to the window under the pointer (PointerRoot).

A Wine window of an earlier test on the same screen may have taken the focus and gone; X then
reverts it to the root window, and key presses reach no Wine window. The screen has no window
manager to mend that, so the tests that press keys call this first.
"""
import ctypes
import ctypes.util
import sys

POINTER_ROOT = 1
REVERT_TO_POINTER_ROOT = 1
CURRENT_TIME = 0

name = ctypes.util.find_library('X11') or 'libX11.so.6'
x11 = ctypes.CDLL(name)
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
display = x11.XOpenDisplay(None)
if not display:
    sys.exit("no X display")
x11.XSetInputFocus(display, POINTER_ROOT, REVERT_TO_POINTER_ROOT, CURRENT_TIME)
x11.XSync(display, 0)
x11.XCloseDisplay(display)
