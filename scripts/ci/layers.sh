#!/bin/sh
# The layers gate: fails when a source file includes a file of a higher
# layer. The layer order is read from ARCHITECTURE.md (the block between
# "<!-- layers -->" and "<!-- /layers -->"), bottom first, one layer a line:
# "name: folder folder ...". A file belongs to the layer of the longest
# folder that holds it; it may include files of its own layer and of every
# layer below. tests/, bench/ and fuzz/ sit beside the layers and may include
# anything; every other C++ source must lie in a folder of the order.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
exec python3 - "$root" <<'PY'
import os, re, sys

root = sys.argv[1]
doc = open(os.path.join(root, "ARCHITECTURE.md"), encoding="utf-8").read()
block = re.search(r"<!-- layers -->(.*?)<!-- /layers -->", doc, re.S)
if not block:
    sys.exit("layers: ARCHITECTURE.md has no <!-- layers --> block")
folders = {}  # folder -> (rank, layer name)
rank = 0
for line in block.group(1).splitlines():
    m = re.match(r"^\s*([\w-]+):\s+(.+?)\s*$", line)
    if not m:
        continue
    for folder in m.group(2).split():
        folders[folder.rstrip("/")] = (rank, m.group(1))
    rank += 1
if rank < 2:
    sys.exit("layers: fewer than two layers read from ARCHITECTURE.md")

beside = ("tests", "bench", "fuzz")


def layer_of(path):
    parts = path.split("/")[:-1]
    for n in range(len(parts), 0, -1):
        folder = "/".join(parts[:n])
        if folder in folders:
            return folders[folder]
    return None


include = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
faults = []
checked = 0
for top in sorted(os.listdir(root)):
    if top in beside or top.startswith(".") or top.startswith("build"):
        continue
    base = os.path.join(root, top)
    if not os.path.isdir(base):
        continue
    for folder, _, files in os.walk(base):
        for name in sorted(files):
            if not name.endswith((".cpp", ".h")):
                continue
            path = os.path.relpath(os.path.join(folder, name), root)
            own = layer_of(path)
            if own is None:
                faults.append(f"{path}: in no layer (add its folder to ARCHITECTURE.md)")
                continue
            checked += 1
            with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = include.match(line)
                    if not m:
                        continue
                    target = m.group(1)
                    if "/" not in target:
                        continue  # a file beside it
                    theirs = layer_of(target)
                    if theirs is None:
                        continue  # not one of ours (a generated or a library header)
                    if theirs[0] > own[0]:
                        faults.append(f"{path}:{number}: the {own[1]} layer includes "
                                      f"{target} of the higher {theirs[1]} layer")
for fault in faults:
    print(fault, flush=True)
if faults:
    sys.exit(f"layers: {len(faults)} include(s) against the layer order")
print(f"layers: {checked} files, no include runs up the {rank} layers")
PY
