#!/usr/bin/env bash
# Runs COMMAND as a screen reader's desktop would have it: on a virtual X
# screen (with-virtual-screen.sh), with a D-Bus session of its own and the
# desktop's accessibility bus (AT-SPI, started on demand by the session), and
# Qt's bridge to that bus switched on (QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1).
# Where the buses cannot be had it exits with 77, CTest's "skipped", and says
# why. Usage: with-accessibility-bus.sh COMMAND [ARGS...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

skip() {
    echo "SKIPPED: $*"
    exit 77
}

if [[ -z ${GOLDMIN_ON_ACCESSIBILITY_BUS:-} ]]; then
    command -v dbus-run-session >/dev/null ||
        skip "dbus-run-session is missing (Debian dbus-daemon; scripts/install-deps installs it)"
    [[ -x /usr/libexec/at-spi-bus-launcher ]] ||
        skip "the AT-SPI bus launcher is missing (Debian at-spi2-core; scripts/install-deps installs it)"
    export GOLDMIN_ON_ACCESSIBILITY_BUS=1
    # The buses' sockets in a folder of this run's own.
    XDG_RUNTIME_DIR=$(mktemp -d)
    export XDG_RUNTIME_DIR
    trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
    status=0
    "$here/with-virtual-screen.sh" dbus-run-session -- "$here/with-accessibility-bus.sh" "$@" || status=$?
    exit "$status"
fi

# The session starts the accessibility bus when it is first asked for it.
if ! answer=$(timeout 60 dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
    org.a11y.Bus.GetAddress 2>&1); then
    skip "the accessibility bus did not start: $answer"
fi
echo "accessibility bus at $answer"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
"$@"
