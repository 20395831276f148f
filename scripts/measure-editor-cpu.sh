#!/usr/bin/env bash
# The open editor's CPU cost measured from outside: tolvane-host with the built VST3 on a
# private Xvfb display, noise playing in real time, once with the editor closed and once
# open; after a settling time, the host process's user and system CPU time over a span of
# wall time (from /proc/PID/stat), as a percentage of one core.
#   bash scripts/measure-editor-cpu.sh [ROUNDS] [SIGNAL]     (defaults: 1 round, noise)
# Environment: SETTLE_S (6), SPAN_S (30), TOLVANE_BUILD_DIR (build).
set -euo pipefail
cd "$(dirname "$0")/.."

rounds="${1:-1}"
signal="${2:-noise}"
settle="${SETTLE_S:-6}"
span="${SPAN_S:-30}"
build_dir="${TOLVANE_BUILD_DIR:-build}"
host="$build_dir/tools/host/tolvane-host_artefacts/Release/tolvane-host"
plugin="$build_dir/source/Tolvane_artefacts/Release/VST3/Tolvane.vst3"

for needed in "$host" "$plugin"; do
    [ -e "$needed" ] || { echo "measure-editor-cpu: $needed is not built" >&2; exit 1; }
done
command -v Xvfb >/dev/null || { echo "measure-editor-cpu: Xvfb is not installed" >&2; exit 1; }

number=""
for n in $(seq 120 199); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then number="$n"; break; fi
done
[ -n "$number" ] || { echo "measure-editor-cpu: no free display number" >&2; exit 1; }

Xvfb ":$number" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
keeper_pid=""
cleanup()
{
    [ -n "$keeper_pid" ] && kill "$keeper_pid" 2>/dev/null || true
    kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
}
trap cleanup EXIT
export DISPLAY=":$number"

# A bare Xvfb lacks the window manager's atoms that JUCE only looks up: intern them and keep
# the connection open (a server that loses its last client forgets them).
python3 - <<'PY' &
import ctypes, time
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
d = None
for _ in range(100):
    d = x.XOpenDisplay(None)
    if d: break
    time.sleep(0.05)
for a in ("WM_PROTOCOLS WM_TAKE_FOCUS WM_DELETE_WINDOW _NET_WM_PING WM_CHANGE_STATE WM_STATE "
          "_NET_WM_WINDOW_TYPE _NET_WM_STATE _NET_WM_STATE_HIDDEN _NET_WM_STATE_FULLSCREEN "
          "_NET_FRAME_EXTENTS _NET_WORKAREA _MOTIF_WM_HINTS _WIN_HINTS KWM_WIN_DECORATION "
          "_KDE_NET_WM_WINDOW_TYPE_OVERRIDE _NET_WM_ALLOWED_ACTIONS _NET_WM_WINDOW_TYPE_COMBO "
          "_NET_WM_WINDOW_TYPE_NORMAL _NET_WM_ACTION_MOVE _NET_WM_ACTION_RESIZE _NET_WM_ACTION_CLOSE "
          "_NET_WM_ACTION_MINIMIZE _NET_WM_ACTION_FULLSCREEN _NET_WM_STATE_SKIP_TASKBAR _NET_WM_STATE_ABOVE").split():
    x.XInternAtom(d, a.encode(), 0)
x.XSync(d, 0)
open("/tmp/measure-editor-cpu.$PPID.ready".replace("$PPID", str(__import__("os").getppid())), "w").close()
while True:
    time.sleep(60)
PY
keeper_pid=$!
for _ in $(seq 100); do [ -e "/tmp/measure-editor-cpu.$$.ready" ] && break; sleep 0.1; done
rm -f "/tmp/measure-editor-cpu.$$.ready"

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# The scheduler's own count of the time each thread ran, in ns: exact where the tick-sampled
# user and system times above can be far off for threads that run in many short bursts.
run_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.0f", s }'; }

measure()   # prints the host's CPU percentage of one core over the span
{
    local cue="/tmp/measure-editor-cpu.$$.done"
    rm -f "$cue"
    "$host" "$plugin" --play "$signal" "$@" --wait-for-file "$cue" >/dev/null 2>&1 &
    local pid=$!
    sleep "$settle"
    local t0 c0 n0 t1 c1 n1
    t0=$(date +%s.%N); c0=$(cpu_ticks "$pid"); n0=$(run_ns "$pid")
    sleep "$span"
    t1=$(date +%s.%N); c1=$(cpu_ticks "$pid"); n1=$(run_ns "$pid")
    touch "$cue"
    wait "$pid" || true
    rm -f "$cue"
    awk -v c="$((c1 - c0))" -v n="$((n1 - n0))" -v hz="$ticks" -v t0="$t0" -v t1="$t1" \
        'BEGIN { printf "%.2f %.2f", 100 * c / hz / (t1 - t0), 100 * n / 1e9 / (t1 - t0) }'
}

echo "round | CPU time (user + system): closed open open-closed | run time (scheduler): closed open open-closed | load(1min)"
for r in $(seq "$rounds"); do
    read -r closed closedRun <<< "$(measure)"
    read -r open openRun <<< "$(measure --editor)"
    load=$(cut -d' ' -f1 /proc/loadavg)
    awk -v r="$r" -v c="$closed" -v o="$open" -v cr="$closedRun" -v opr="$openRun" -v l="$load" \
        'BEGIN { printf "%s | %.2f %% %.2f %% %.2f %% | %.2f %% %.2f %% %.2f %% | %s\n", r, c, o, o - c, cr, opr, opr - cr, l }'
done
