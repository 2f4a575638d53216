#!/usr/bin/python3
"""Screen probes for the end-to-end scripts, with real X input (XTEST) and
the screen's own pixels.

  probe.py effect-time CLICK_X CLICK_Y PATCH_X PATCH_Y RUNS
      Clicks (CLICK_X, CLICK_Y) and times until the patch at (PATCH_X,
      PATCH_Y) turns from red to blue or back: the time from choosing a
      mirror to the zoom view showing its result. One line per run, seconds.

  probe.py patch-colour X Y
      Prints "red" or "blue", whichever dominates the patch at (X, Y).

  probe.py progress-painted CLICK_X CLICK_Y
      Clicks (CLICK_X, CLICK_Y), which starts an effect, and watches its
      progress window ("Elab. ..."): exits 0 when the window's client area
      is drawn (the light grey of the window with the bar), 1 when the
      window went away showing only what lay beneath it (the red or blue
      picture). The window is found by the start of its title, "Elab. ",
      or PROGRESS_TITLE from the environment (another language's caption).

  probe.py launch-time COMMAND...
      Starts COMMAND and times until the screen shows a patch of the red
      picture (strongly red, anywhere on a grid over the whole screen): the
      time from launching a viewer to its picture on screen. Prints seconds,
      then ends COMMAND.
"""
import os
import subprocess
import sys
import time

from Xlib import X, display
from Xlib.ext import xtest

PATCH = 8  # side of the square patch, in pixels
DEADLINE = 60.0  # seconds one run may take


def channels(root, x, y, w, h):
    """Mean red, green and blue of a rectangle of the screen."""
    raw = root.get_image(x, y, w, h, X.ZPixmap, 0xFFFFFFFF).data
    n = max(1, len(raw) // 4)
    return (sum(raw[i + 2] for i in range(0, len(raw), 4)) / n,
            sum(raw[i + 1] for i in range(0, len(raw), 4)) / n,
            sum(raw[i] for i in range(0, len(raw), 4)) / n)


def dominant(root, x, y):
    r, _, b = channels(root, x, y, PATCH, PATCH)
    return "red" if r > b else "blue"


def click(d, x, y):
    xtest.fake_input(d, X.MotionNotify, x=x, y=y)
    d.sync()
    time.sleep(0.2)
    start = time.monotonic()
    xtest.fake_input(d, X.ButtonPress, 1)
    xtest.fake_input(d, X.ButtonRelease, 1)
    d.sync()
    return start


def effect_time(d, root, cx, cy, px, py, runs):
    for _ in range(runs):
        wanted = "blue" if dominant(root, px, py) == "red" else "red"
        start = click(d, cx, cy)
        while dominant(root, px, py) != wanted:
            if time.monotonic() - start > DEADLINE:
                sys.exit("e2e_probe: the zoom view did not change within %d s" % DEADLINE)
            time.sleep(0.002)
        print("%.4f" % (time.monotonic() - start), flush=True)
        time.sleep(1.0)  # let the program settle before the next run


def progress_window(d, root):
    """The managed window whose title starts with the progress window's
    caption, or None."""
    prefix = os.environ.get("PROGRESS_TITLE", "Elab. ")
    clients = root.get_full_property(d.intern_atom("_NET_CLIENT_LIST"), X.AnyPropertyType)
    utf8 = d.intern_atom("UTF8_STRING")
    for wid in clients.value if clients else []:
        w = d.create_resource_object("window", wid)
        try:
            name = w.get_full_property(d.intern_atom("_NET_WM_NAME"), utf8)
        except Exception:  # gone meanwhile
            continue
        if name and name.value.decode("utf-8", "replace").startswith(prefix):
            return w
    return None


def progress_painted(d, root, cx, cy):
    start = click(d, cx, cy)
    seen = False
    while time.monotonic() - start < DEADLINE:
        w = progress_window(d, root)
        if w is None:
            if seen:
                print("the progress window closed without being drawn", file=sys.stderr)
                return 1
            time.sleep(0.002)
            continue
        seen = True
        try:
            g = w.get_geometry()
            at = w.translate_coords(root, 0, 0)
        except Exception:
            continue
        # translate_coords gives the root's origin in the window's terms.
        x, y = -at.x, -at.y
        r, g_, b = channels(root, x + 2, y + 2, g.width - 4, g.height - 4)
        if min(r, g_, b) > 150 and max(r, g_, b) - min(r, g_, b) < 40:
            print("progress window drawn: mean colour %d %d %d" % (r, g_, b))
            return 0
    print("no progress window within %d s" % DEADLINE, file=sys.stderr)
    return 1


def red_on_screen(root, width, height, step=32):
    """Whether a patch of strong red lies on a grid over the whole screen:
    one grab of the screen, then the mean of 8 pixels side by side at every
    STEP-th pixel of every STEP-th row."""
    raw = root.get_image(0, 0, width, height, X.ZPixmap, 0xFFFFFFFF).data
    for y in range(step // 2, height, step):
        row = y * width * 4
        for x in range(step // 2, width - 8, step):
            at = row + 4 * x
            r = sum(raw[at + 4 * k + 2] for k in range(8))
            g = sum(raw[at + 4 * k + 1] for k in range(8))
            b = sum(raw[at + 4 * k] for k in range(8))
            if r > 8 * 140 and g < 8 * 100 and b < 8 * 100:
                return True
    return False


def launch_time(d, root, command):
    geometry = root.get_geometry()
    if red_on_screen(root, geometry.width, geometry.height):
        sys.exit("e2e_probe: the screen shows red before the launch")
    start = time.monotonic()
    proc = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        while not red_on_screen(root, geometry.width, geometry.height):
            if time.monotonic() - start > DEADLINE:
                sys.exit("e2e_probe: no picture on screen within %d s" % DEADLINE)
            if proc.poll() is not None:
                sys.exit("e2e_probe: %s ended before showing the picture" % command[0])
            time.sleep(0.002)
        print("%.4f" % (time.monotonic() - start), flush=True)
    finally:
        proc.terminate()
        try:
            proc.wait(10)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
    return 0


def main():
    d = display.Display()
    root = d.screen().root
    if sys.argv[1] == "launch-time":
        return launch_time(d, root, sys.argv[2:])
    args = [int(a) for a in sys.argv[2:]]
    if sys.argv[1] == "effect-time":
        effect_time(d, root, *args)
        return 0
    if sys.argv[1] == "patch-colour":
        print(dominant(root, *args))
        return 0
    if sys.argv[1] == "progress-painted":
        return progress_painted(d, root, *args)
    sys.exit("e2e_probe: unknown probe " + sys.argv[1])


if __name__ == "__main__":
    sys.exit(main())
