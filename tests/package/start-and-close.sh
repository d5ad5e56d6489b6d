#!/usr/bin/env bash
# Runs on an X display (see tests/window/with-virtual-screen.sh): starts
# PROGRAM, waits for its window "Form1" to be mapped, checks that the window
# carries the program's icon in each packed size and the class its menu entry
# names, then presses the Close button by its access key Alt+C and checks that
# the program exits 0. There is no window manager, so the window is given the
# keyboard focus directly.
#
# Every wait gives a busy machine a minute (see tests/window/form1-on-display.sh).
# Usage: start-and-close.sh PROGRAM ICON_SIZES...
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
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

source "$here/../window/form1-on-display.sh"

# (xprop reads 250 kB of a property unless told more; all icon sizes take 360 kB.)
read_icon_and_class() {
    icon=$(xprop -len 1000000 -id "$window" _NET_WM_ICON 2>/dev/null) &&
        class=$(xprop -id "$window" WM_CLASS 2>/dev/null)
}
wait_for_form1 read_icon_and_class

# The window manager's icon: every size the program packs comes with it.
sizes=$(grep -o 'Icon ([0-9]* x [0-9]*)' <<<"$icon" | tr -dc '0-9x \n' | tr -d ' ' | sort -n | paste -sd ' ') || true
for size in "${icon_sizes[@]}"; do
    [[ " $sizes " == *" ${size}x$size "* ]] || fail "the window's icon lacks ${size}x$size (has: ${sizes:-none})"
done
# The class a desktop matches against StartupWMClass in the menu entry.
grep -q '"goldmin"' <<<"$class" || fail "WM_CLASS is $class"

close_with_alt_c
[[ $status == 0 ]] || fail "$program exited with $status"
echo "window $window showed with icon sizes $sizes and closed; exit code 0"
