#!/bin/sh
# Where one zolvik-batch run goes: a timeline of the run from the system
# calls that mark its steps (strace: INPUT opened, image plugins loaded,
# run folder made, the pixel dump written, read back and deleted, OUTPUT's
# temporary made, synced and renamed), its CPU time and page faults (perf
# stat), a CPU profile by thread, library, kernel cause and function
# (perf's cpu-clock timer, which needs no hardware counters), and what
# the dynamic loader did (LD_DEBUG=statistics, the shared objects loaded).
#
#   bench/profile_batch.sh [-b ZOLVIK_BATCH] [-F HZ] [-n TOP] [-k] [--] ZOLVIK-BATCH-ARGUMENTS...
#
#   -b PATH   the zolvik-batch to profile (default: build-release/zolvik-batch,
#             configured and built when missing, brought up to date)
#   -F HZ     samples a second of the profile (default 4000)
#   -n TOP    functions listed (default 20)
#   -k        keep the work folder (the strace log, perf.data)
#
# e.g. bench/profile_batch.sh -e Specchio photo.jpg /tmp/out.png (-q is
# added). Needs strace, perf (Debian's linux-perf; the profile wants
# perf_event_paranoid <= 1 or root) and python3. The traced and sampled
# runs are slower than a plain one; the timeline's steps are what to
# compare, the whole run's time is best taken from bench/compare_peers.sh.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
# shellcheck source=bench/compare_lib.sh
. "$here/compare_lib.sh"

batch=""
hz=4000
top=20
keep=0
usage() {
    echo "usage: $0 [-b ZOLVIK_BATCH] [-F HZ] [-n TOP] [-k] [--] ZOLVIK-BATCH-ARGUMENTS..." >&2
    exit 2
}
# Our options come first; the first word that is none of them starts
# zolvik-batch's arguments.
while [ "$#" -gt 0 ]; do
    case $1 in
        -b) batch=${2:?}; shift 2 ;;
        -F) hz=${2:?}; shift 2 ;;
        -n) top=${2:?}; shift 2 ;;
        -k) keep=1; shift ;;
        --) shift; break ;;
        *) break ;;
    esac
done
[ "$#" -ge 2 ] || usage
if [ -z "$batch" ]; then batch=$(release_batch "$root"); fi
for tool in strace perf python3; do
    command -v "$tool" >/dev/null || { echo "profile_batch.sh: $tool is missing" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/zolvik-profile.XXXXXX")
cleanup() {
    if [ "$keep" = 1 ]; then echo "work folder: $work" >&2; else rm -rf "$work"; fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# The arguments end with INPUT and OUTPUT.
input="" output=""
for a in "$@"; do input=$output output=$a; done
outname=$(basename -- "$output")
outdir=$(dirname -- "$output")
clear_output() { [ "$output" = - ] || rm -f -- "$output"; }
runfolders=${XDG_RUNTIME_DIR:-${TMPDIR:-/tmp}}

echo "zolvik-batch -q $*"
echo "machine: $(nproc) cores, load $(cut -d ' ' -f 1-3 /proc/loadavg), $(date -u '+%Y-%m-%d %H:%M UTC')"
echo

# One untimed run first (the page cache, the libraries).
clear_output
"$batch" -q "$@" >/dev/null

# ---------------------------------------------------------------- timeline
clear_output
strace -f --seccomp-bpf -ttt -T -o "$work/strace" \
    -e trace=execve,openat,unlink,unlinkat,rename,renameat,renameat2,fsync,fdatasync,sync_file_range,getdents64,exit_group \
    -e signal=none "$batch" -q "$@" >/dev/null
echo "Timeline (ms since the start, ms since the step before; the system calls' start times, under strace):"
echo
echo "| ms | step | ms |"
echo "|---|---|---|"
awk -v input="$input" -v outname="$outname" -v runfolders="$runfolders" -v outdir="$outdir" '
    # Steps of another thread (the housekeeping chores on the signal
    # watcher) are marked as such: the main thread does not wait for them.
    function step(t, what) {
        if ($1 != mainpid) what = "other thread: " what
        printf "| %.1f | %s | %.1f |\n", (t - t0) * 1000, what, (t - prev) * 1000
        prev = t
    }
    / = -1 / { next }
    {
        t = $2
        line = $0
        call = $3
        sub(/\(.*/, "", call)
    }
    call == "execve" && !t0 { mainpid = $1; t0 = t; prev = t; step(t, "start"); next }
    call == "openat" && line ~ /\.so[.0-9]*"/ {
        path = line
        sub(/^[^"]*"/, "", path)
        sub(/".*/, "", path)
        if (!(path in seen)) {
            seen[path] = 1
            sos++
            if (path ~ /imageformats\//) plugins++
        }
        if (path ~ /imageformats\//) lastplugin = t
        next
    }
    call == "openat" && line ~ /imageformats"/ { step(t, "image plugins folder listed (" sos " shared objects opened so far)"); next }
    call == "openat" && plugins && !pluginsdone { pluginsdone = 1; step(lastplugin, "last of " plugins " image plugins opened (" sos " shared objects so far)") }
    call == "openat" && line ~ /\/elab\.ser"/ && line ~ /O_CREAT/ { step(t, "pixel dump: writing starts"); next }
    call == "openat" && line ~ /\/elab\.ser"/ { step(t, "pixel dump: reading back starts"); next }
    call == "unlink" && line ~ /\/elab\.ser"/ { step(t, "pixel dump deleted"); next }
    call == "openat" && line ~ /O_DIRECTORY/ && index(line, "\"" runfolders "\"") && !scanned++ { step(t, "scan of " runfolders " for stale run folders"); next }
    call == "rename" && line ~ /\/lock"/ { step(t, "run folder made"); next }
    call == "openat" && line ~ /O_DIRECTORY/ && (index(line, "\"" outdir "\"") || index(line, "\"" outdir "/\"")) { step(t, "scan of the output folder for stale temporaries"); next }
    call == "openat" && line ~ /O_CREAT/ && (index(line, "\"." outname ".zolvik-") || index(line, "/." outname ".zolvik-")) { step(t, "OUTPUT temporary created: encoding starts"); next }
    call == "sync_file_range" && !syncs++ { step(t, "first chunk handed to writeback"); next }
    # A call that another thread interrupts is logged in two parts: its
    # duration comes with the second.
    (call == "fsync" || call == "fdatasync") && line ~ /unfinished/ { syncstart = t; synccall = call; next }
    line ~ /<\.\.\. f(data)?sync resumed>/ {
        d = line
        sub(/.*</, "", d)
        sub(/>.*/, "", d)
        step(syncstart, synccall " called (it takes " sprintf("%.1f", d * 1000) " ms)")
        next
    }
    call == "fsync" || call == "fdatasync" {
        d = line
        sub(/.*</, "", d)
        sub(/>.*/, "", d)
        step(t, call " called (it takes " sprintf("%.1f", d * 1000) " ms)")
        next
    }
    call ~ /^rename/ && index(line, outname "\"") { step(t, "OUTPUT renamed into place"); next }
    call == "exit_group" { step(t, "exit"); next }
    call == "openat" && index(line, "\"" input "\"") && !opened++ { step(t, "INPUT opened"); next }
    END { printf "\n%d different shared objects opened in all\n", sos }
' "$work/strace"
echo

# ---------------------------------------------------------------- counts
clear_output
perf stat -x ';' -e task-clock,page-faults,major-faults,context-switches,cpu-migrations \
    -o "$work/stat" "$batch" -q "$@" >/dev/null
echo "perf stat (one run):"
echo
awk -F ';' '/^[0-9]/ { printf "- %s: %s %s\n", $3, $1, $2 }' "$work/stat"
echo

# ---------------------------------------------------------------- profile
clear_output
perf record -q -e cpu-clock -F "$hz" -g -o "$work/perf.data" "$batch" -q "$@" >/dev/null 2>"$work/perf.err" || {
    cat "$work/perf.err" >&2
    exit 1
}
echo "CPU profile (perf record -e cpu-clock -F $hz -g; the samples of every thread):"
echo
perf script -i "$work/perf.data" -F pid,tid,ip,sym,dso 2>/dev/null | python3 "$here/perf_summary.py" "$hz" "$top"
echo

# ---------------------------------------------------------------- loader
clear_output
LD_DEBUG=statistics LD_DEBUG_OUTPUT="$work/ld" "$batch" -q "$@" >/dev/null
echo "Dynamic loader (LD_DEBUG=statistics):"
echo
cat "$work"/ld.* | sed -n 's/^ *[0-9]*:[[:space:]]*//p' | grep -v '^$' | sed 's/^/    /'
