#!/usr/bin/env bash
# Builds the Debian package from the existing build, installs it with apt as a
# user would, starts the installed program under Xvfb, closes its window by its
# Close button (Alt+C) and checks that it exits 0. The package, and anything apt
# brought in for it, is removed again, so the system is left as it was.
# Skips (exit 77) unless run as root on a system with apt, Xvfb and xdotool.
# Usage: deb-install.sh WORK_DIR BUILD_DIR APP_ID VERSION ICON_SIZES...
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"

skip() {
    echo "SKIP: $*"
    exit 77
}
[[ $(id -u) == 0 ]] || skip "installing a package needs root"
for tool in apt-get dpkg-deb dpkg-query cpack Xvfb xauth xdotool xprop xwininfo flock; do
    command -v "$tool" >/dev/null || skip "no $tool on this system"
done

# One test at a time installs the system's goldmin, whichever build it runs from.
lock_dir=/run/lock
[[ -d $lock_dir ]] || lock_dir=/tmp
exec {lock}>"$lock_dir/goldmin-package-test.lock"
flock -w 900 "$lock" || fail "another package test held the lock for 15 minutes"

status=$(dpkg-query -W -f='${db:Status-Abbrev}' goldmin 2>/dev/null || true)
if [[ -n $status && $status != "un "* && $status != "pn "* ]]; then
    skip "a goldmin package is on this system already ($status); the test leaves it alone"
fi

rm -rf "$work"
mkdir -p "$work"
start=$(now)

# Action: package the existing build.
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1 \
    || { cat "$work/cpack.log"; fail "cpack failed"; }
debs=("$work"/goldmin_*.deb)
[[ ${#debs[@]} == 1 && -f ${debs[0]} ]] || fail "cpack made no single goldmin_*.deb: ${debs[*]}"
deb=${debs[0]}
echo "built $(basename "$deb") in $(elapsed "$start")"

# Expected: the control data names the package and derives its library
# dependencies; the payload is the installed tree under /usr, nothing more.
field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == goldmin ]] || fail "the package is named '$(field Package)'"
[[ $(field Version) == "$version"* ]] || fail "the package version '$(field Version)' is not $version"
depends=$(field Depends)
echo "Depends: $depends"
depends_names=$(tr ',|' '\n\n' <<<"$depends" | awk '{ print $1 }')
for needed in libqt6core6 libqt6gui6 libqt6widgets6 libqcustomplot2.1-qt6 libtbb12 libc6 libstdc++6 fonts-dejavu-core \
        qt6-translations-l10n fonts-urw-base35; do
    grep -qxF "$needed" <<<"$depends_names" || fail "Depends lacks $needed"
done
[[ -n $(field Maintainer) && -n $(field Description) ]] || fail "Maintainer or Description is empty"
mkdir "$work/payload"
dpkg-deb -x "$deb" "$work/payload"
check_file_list "$work/payload/usr"

# Action: install it the way a user would; remove it, and whatever apt brought
# in with it, whichever way the test ends. Only what this install added is
# removed: another program may be installing packages at the same time.
new_packages() {
    awk '/^The following NEW packages will be installed:/ { listing = 1; next }
         listing && /^  / { for (i = 1; i <= NF; i++) print $i; next }
         { listing = 0 }' "$work/install.log" 2>/dev/null
    echo goldmin
}
cleanup() {
    local added
    added=$(new_packages | sort -u | tr '\n' ' ')
    [[ -n $added ]] || return 0
    local remove_start
    remove_start=$(now)
    DEBIAN_FRONTEND=noninteractive apt-get purge -y -q -o DPkg::Lock::Timeout=300 $added >"$work/remove.log" 2>&1 \
        || { cat "$work/remove.log"; echo "FAIL: could not remove $added" >&2; exit 1; }
    echo "removed $added in $(elapsed "$remove_start")"
}
trap cleanup EXIT
install_start=$(now)
(cd "$work" && DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
    -o DPkg::Lock::Timeout=300 "./$(basename "$deb")") >"$work/install.log" 2>&1 \
    || { cat "$work/install.log"; fail "apt-get install ./$(basename "$deb") failed"; }
echo "installed with apt-get in $(elapsed "$install_start")"
[[ $(command -v goldmin) == /usr/bin/goldmin ]] || fail "goldmin on PATH is '$(command -v goldmin)', not /usr/bin/goldmin"
# The batch program beside it, without a display.
printf 'В1;0,2;12;0,001;0,00001\n' | env -u DISPLAY -u WAYLAND_DISPLAY /usr/bin/goldmin-batch --decimal-separator , \
    | grep -qF '1-й минимум= 0,6997044' || fail "the installed goldmin-batch did not list the start texts' minima"

# Action: start the installed program on a virtual screen and close it.
# Expected: its window shows with the program's icon, and it exits 0.
run_start=$(now)
"$here/../window/with-virtual-screen.sh" "$here/start-and-close.sh" /usr/bin/goldmin "${icon_sizes[@]}" \
    || fail "the installed program did not start and close cleanly"
echo "started and closed the installed program in $(elapsed "$run_start")"
echo "package test done in $(elapsed "$start")"
