#!/usr/bin/env python3
"""Summarises `perf script -F pid,tid,ip,sym,dso` output of a cpu-clock
recording with call chains (perf record -e cpu-clock -g) of one process:
where its CPU time went, by thread (the main thread against the helper
threads), by library, by kernel cause (page faults, named system calls,
the rest) and by function. A kernel sample is charged to the user
function below it, so that "page faults in X" says which code touched
the fresh memory.

    perf_summary.py HZ [TOP] < perf-script-output

HZ is the sampling frequency (a sample stands for 1/HZ s of CPU), TOP
how many functions to list (default 15). The main thread is the one
whose id is the process's.
"""

import collections
import re
import sys


def short_symbol(sym):
    lam = re.search(r"zolvik::([\w:]+)\(.*?\)(?: const)?::\{lambda", sym)
    if lam:
        return lam.group(1) + " (lambda)"
    sym = re.sub(r"\(.*", "", sym)
    return sym or "?"


def short_dso(dso):
    name = dso.strip("()").rsplit("/", 1)[-1]
    name = re.sub(r"\.so[.\d]*$", "", name)
    return name


def samples(stream):
    header, frames = None, []
    for line in stream:
        line = line.rstrip("\n")
        if not line.strip():
            if header is not None:
                yield header, frames
            header, frames = None, []
        elif not line.startswith("\t"):
            header = line.split()[0].split("/")
        else:
            m = re.match(r"\s*([0-9a-f]+) (.*) \((.*)\)$", line)
            if m:
                frames.append((m.group(2), m.group(3)))
    if header is not None:
        yield header, frames


def main():
    hz = float(sys.argv[1])
    top = int(sys.argv[2]) if len(sys.argv) > 2 else 15
    total = 0
    by_thread = collections.Counter()
    by_place = collections.Counter()
    by_function = collections.Counter()
    function_main = collections.Counter()
    for (pid, tid), frames in samples(sys.stdin):
        if not frames:
            continue
        total += 1
        main_thread = tid == pid
        by_thread["main thread" if main_thread else "helper threads"] += 1
        kernel = frames[0][1] == "[kernel.kallsyms]"
        user = next(((s, d) for s, d in frames if d not in ("[kernel.kallsyms]", "[unknown]")),
                    ("?", "[unknown]"))
        if kernel:
            names = [s for s, _ in frames]
            if "asm_exc_page_fault" in names:
                cause = "page faults"
            else:
                # the system call's entry, the frame nearest the root
                calls = (re.match(r"(?:__x64_sys_|__do_sys_|ksys_)(\w+)", s) for s in reversed(names))
                call = next((m.group(1) for m in calls if m), None)
                cause = call or "other (interrupts, scheduling)"
            place = "kernel: " + cause
        else:
            place = short_dso(frames[0][1])
        by_place[place] += 1
        sym, dso = user
        name = short_symbol(sym) if sym != "[unknown]" else "[" + short_dso(dso) + "]"
        if kernel:
            name = place + ", under " + name
        by_function[name] += 1
        if main_thread:
            function_main[name] += 1

    def ms(n):
        return n * 1000.0 / hz

    print(f"{total} samples, {ms(total):.0f} ms of CPU")
    print()
    print("| thread | ms | share |")
    print("|---|---|---|")
    for name, n in by_thread.most_common():
        print(f"| {name} | {ms(n):.0f} | {100.0 * n / total:.0f} % |")
    print()
    print("| where | ms | share |")
    print("|---|---|---|")
    for name, n in by_place.most_common():
        if 100.0 * n / total >= 0.5:
            print(f"| {name} | {ms(n):.0f} | {100.0 * n / total:.1f} % |")
    print()
    print("| function (a kernel sample: the user function below it) | ms | share | of it on the main thread |")
    print("|---|---|---|---|")
    for name, n in by_function.most_common(top):
        print(f"| {name} | {ms(n):.0f} | {100.0 * n / total:.1f} % | {100.0 * function_main[name] / n:.0f} % |")


if __name__ == "__main__":
    main()
