#!/usr/bin/python3
"""Times one effect in the windowed program, end to end, as a user sees it.

Clicks a point of the screen with real X input (XTEST) and waits until a
patch of the screen turns to the expected colour: the time from choosing the
effect to the zoom view showing its result. The picture has a red left half
and a blue right half, so a mirror turns the patch from red to blue and back.

usage: window_probe.py CLICK_X CLICK_Y PATCH_X PATCH_Y RUNS
Prints one time in seconds per run.
"""
import sys
import time

from Xlib import X, display
from Xlib.ext import xtest

PATCH = 8  # side of the square patch, in pixels
DEADLINE = 60.0  # seconds one run may take


def dominant(d, root, x, y):
    """'red' or 'blue', whichever channel dominates the patch."""
    raw = root.get_image(x, y, PATCH, PATCH, X.ZPixmap, 0xFFFFFFFF).data
    red = sum(raw[i + 2] for i in range(0, len(raw), 4))
    blue = sum(raw[i] for i in range(0, len(raw), 4))
    return "red" if red > blue else "blue"


def main():
    cx, cy, px, py, runs = (int(a) for a in sys.argv[1:6])
    d = display.Display()
    root = d.screen().root
    for _ in range(runs):
        before = dominant(d, root, px, py)
        wanted = "blue" if before == "red" else "red"
        xtest.fake_input(d, X.MotionNotify, x=cx, y=cy)
        d.sync()
        time.sleep(0.3)
        start = time.monotonic()
        xtest.fake_input(d, X.ButtonPress, 1)
        xtest.fake_input(d, X.ButtonRelease, 1)
        d.sync()
        while dominant(d, root, px, py) != wanted:
            if time.monotonic() - start > DEADLINE:
                sys.exit("window_probe: the zoom view did not change within %d s" % DEADLINE)
            time.sleep(0.002)
        print("%.4f" % (time.monotonic() - start), flush=True)
        time.sleep(1.0)  # let the program settle before the next run


if __name__ == "__main__":
    main()
