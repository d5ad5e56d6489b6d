#!/usr/bin/env bash
# Runs inside xvfb-run: starts PROGRAM, waits for its window "Form1", checks
# that the window carries the program's icon in each packed size and the class
# its menu entry names, then presses the Close button by its access key Alt+C
# and checks that the program exits 0. There is no window manager, so the
# window is given the keyboard focus directly.
# Usage: start-and-close.sh PROGRAM ICON_SIZES...
set -euo pipefail
program=$1
shift
icon_sizes=("$@")

fail() {
    echo "FAIL: $*" >&2
    [[ -n ${pid:-} ]] && kill "$pid" 2>/dev/null
    exit 1
}

# A private runtime folder, as a desktop session gives every program.
XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT

"$program" &
pid=$!

window=
for _ in $(seq 100); do
    window=$(xdotool search --name '^Form1$' 2>/dev/null | head -n 1) || true
    [[ -n $window ]] && break
    kill -0 "$pid" 2>/dev/null || fail "$program ended before showing its window"
    sleep 0.1
done
[[ -n $window ]] || fail "no window named Form1 within 10 s"

# The window manager's icon: every size the program packs comes with it.
# (xprop reads 250 kB of a property unless told more; all sizes take 360 kB.)
sizes=$(xprop -len 1000000 -id "$window" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | tr -dc '0-9x \n' | tr -d ' ' | sort -n | paste -sd ' ') || true
for size in "${icon_sizes[@]}"; do
    [[ " $sizes " == *" ${size}x$size "* ]] || fail "the window's icon lacks ${size}x$size (has: ${sizes:-none})"
done
# The class a desktop matches against StartupWMClass in the menu entry.
xprop -id "$window" WM_CLASS | grep -q '"goldmin"' || fail "WM_CLASS is $(xprop -id "$window" WM_CLASS)"

xdotool windowfocus --sync "$window"
xdotool key --clearmodifiers alt+c

for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "$program still runs 10 s after Alt+C"
status=0
wait "$pid" || status=$?
pid=
[[ $status == 0 ]] || fail "$program exited with $status"
echo "window $window showed with icon sizes $sizes and closed; exit code 0"
