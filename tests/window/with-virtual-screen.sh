#!/usr/bin/env bash
# Runs COMMAND with DISPLAY set to a virtual screen (Xvfb, 1280x1024, 24 bits)
# of its own, and returns COMMAND's exit code. Xvfb picks a free display
# number itself and says it once it accepts connections, so two tests that
# start at the same time never end up on one display (xvfb-run -a can put
# them there), and a slow start on a busy machine is waited for, for up to a
# minute. Access takes a fresh cookie, as with xvfb-run.
# Usage: with-virtual-screen.sh COMMAND [ARGS...]
set -euo pipefail

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
command -v Xvfb >/dev/null || fail "Xvfb is missing; scripts/install-deps installs it"
command -v xauth >/dev/null || fail "xauth is missing; scripts/install-deps installs it"

work=$(mktemp -d)
server=
stop_server() {
    if [[ -n $server ]]; then
        kill "$server" 2>/dev/null || true
        wait "$server" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap stop_server EXIT

# The server accepts every cookie in its file, whatever display it names.
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
touch "$work/server-auth" "$work/Xauthority"
xauth -q -f "$work/server-auth" add :0 . "$cookie"
mkfifo "$work/display"
Xvfb -displayfd 3 -auth "$work/server-auth" -nolisten tcp -screen 0 1280x1024x24 \
    3>"$work/display" >"$work/Xvfb.log" 2>&1 &
server=$!
number=
read -r -t 60 number <"$work/display" || true
[[ $number =~ ^[0-9]+$ ]] || { cat "$work/Xvfb.log" >&2; fail "Xvfb did not start within 60 s"; }

export DISPLAY=:$number
export XAUTHORITY=$work/Xauthority
xauth -q add "$DISPLAY" . "$cookie"
status=0
"$@" || status=$?
exit "$status"
