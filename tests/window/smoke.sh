#!/usr/bin/env bash
# Starts the program on a virtual screen, waits for its window "Form1" to be
# mapped, checks where it stands, presses Alt+C (the close button) and checks
# that it exits with code 0. Every wait gives a busy machine a minute.
# Usage: smoke.sh PROGRAM
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$1
if [[ -z ${GOLDMIN_SMOKE_ON_SCREEN:-} ]]; then
    GOLDMIN_SMOKE_ON_SCREEN=1 exec "$here/with-virtual-screen.sh" "$here/smoke.sh" "$@"
fi

fail() {
    echo "FAIL: $*" >&2
    [[ -n ${pid:-} ]] && kill "$pid" 2>/dev/null
    exit 1
}

"$program" &
pid=$!
source "$here/form1-on-display.sh"

wait_for_form1
geometry=$(grep -- '-geometry' <<<"$window_info" | awk '{ print $2 }')
echo "geometry $geometry"
[[ $geometry == *+192+221 ]] || fail "window not at 192,221: $geometry"

close_with_alt_c
echo "exit code $status"
exit "$status"
