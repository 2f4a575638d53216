#!/usr/bin/env python3
"""Two zolvik-batch builds side by side: the same command lines through
each, whole processes (wall time, and the peak resident set from wait4), alternating (the order turned at
every round, one untimed run of each first), so that the load of a shared
machine falls on both alike. A row gives both medians of time and peak
resident set and the median and range of the per-round ratios new / old.

  bench/compare_builds.py [-n ROUNDS] [-p PICTURE_DIR] OLD NEW [KEY...]

The pictures are compare_peers.sh's (p12, p48, p16 .jpg / .bmp in
PICTURE_DIR: run it once with -p DIR to make them); the tif12 / tif48 rows
run when PICTURE_DIR also holds p12.tif / p48.tif (made from the JPEGs by
zolvik-batch). KEY picks rows (a
regular expression on the keys printed in the first column); without one
every row runs.
"""

import argparse
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

OPS = {"plain": [], "flop": ["-e", "Specchio"], "half": ["-e", "Capovolgi"]}


def rows(pics):
    out = []
    for size in (12, 48):
        for op in ("plain", "flop", "half"):
            for fmt in ("bmp", "jpg", "png", "tif"):
                out.append((f"jpg{size}-{op}-{fmt}", OPS[op], f"{pics}/p{size}.jpg", fmt))
        for op in ("plain", "flop"):
            out.append((f"bmp{size}-{op}-bmp", OPS[op], f"{pics}/p{size}.bmp", "bmp"))
        # TIFF input, when the folder holds one (zolvik-batch p12.jpg p12.tif).
        if os.path.exists(f"{pics}/p{size}.tif"):
            for op, fmt in (("plain", "bmp"), ("flop", "bmp"), ("plain", "tif")):
                out.append((f"tif{size}-{op}-{fmt}", OPS[op], f"{pics}/p{size}.tif", fmt))
    # WebP (lossless) at 12 MP only: a 48 MP one takes tens of seconds.
    out.append(("jpg12-plain-webp", OPS["plain"], f"{pics}/p12.jpg", "webp"))
    out.append(("jpg16-flop-bmp", OPS["flop"], f"{pics}/p16.jpg", "bmp"))
    out.append(("jpg16-flop-webp", OPS["flop"], f"{pics}/p16.jpg", "webp"))
    out.append(("bmp16-flop-bmp", OPS["flop"], f"{pics}/p16.bmp", "bmp"))
    out.append(("version", None, None, None))
    return out


def run(binary, args, src, fmt, work):
    if args is None:
        cmd = [binary, "--version"]
    else:
        target = os.path.join(work, "out." + fmt)
        if os.path.exists(target):
            os.unlink(target)
        cmd = [binary, "-q", *args, src, target]
    start = time.perf_counter()
    child = subprocess.Popen(cmd, stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    elapsed = (time.perf_counter() - start) * 1000.0
    if status != 0:
        raise SystemExit(f"compare_builds.py: {' '.join(cmd)} failed")
    return elapsed, usage.ru_maxrss / 1024.0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("-n", type=int, default=7)
    ap.add_argument("-p", default="/tmp/perf-pics")
    ap.add_argument("old")
    ap.add_argument("new")
    ap.add_argument("keys", nargs="*")
    o = ap.parse_args()
    pattern = re.compile("|".join(o.keys)) if o.keys else None
    print(f"old: {o.old}\nnew: {o.new}\nrounds: {o.n}, load at start: "
          f"{os.getloadavg()[0]:.1f}\n")
    print("| key | old ms | new ms | new / old | peak MB old / new | load |")
    print("|---|---|---|---|---|---|")
    with tempfile.TemporaryDirectory() as work:
        for key, args, src, fmt in rows(o.p):
            if pattern and not pattern.search(key):
                continue
            load = os.getloadavg()[0]
            run(o.old, args, src, fmt, work)
            run(o.new, args, src, fmt, work)
            t = {"old": [], "new": []}
            m = {"old": [], "new": []}
            ratios = []
            for r in range(o.n):
                order = ("old", "new") if r % 2 == 0 else ("new", "old")
                got = {}
                for side in order:
                    got[side] = run(o.old if side == "old" else o.new, args, src, fmt, work)
                    t[side].append(got[side][0])
                    m[side].append(got[side][1])
                ratios.append(got["new"][0] / max(got["old"][0], 1e-9))
            print(f"| {key} | {statistics.median(t['old']):.1f} | "
                  f"{statistics.median(t['new']):.1f} | **{statistics.median(ratios):.2f}** "
                  f"({min(ratios):.2f}-{max(ratios):.2f}) | {statistics.median(m['old']):.0f} / "
                  f"{statistics.median(m['new']):.0f} | {load:.1f} |", flush=True)


if __name__ == "__main__":
    sys.exit(main())
