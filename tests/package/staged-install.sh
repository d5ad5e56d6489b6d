#!/usr/bin/env bash
# Installs the build into a staging prefix and checks the tree that a desktop
# reads: exactly the expected files, a menu entry and AppStream metainfo that
# the validators accept and that agree with each other, icons of the sizes
# their folders name, and a program that looks for no library in the build.
# Usage: staged-install.sh STAGE_DIR BUILD_DIR APP_ID VERSION ICON_SIZES...
set -euo pipefail
source "$(dirname "$0")/common.sh"
stage=$work

for tool in desktop-file-validate appstreamcli readelf; do
    command -v "$tool" >/dev/null || fail "$tool is missing; scripts/install-deps installs it"
done

# State: a built tree. Action: install it under a fresh prefix.
rm -rf "$stage"
cmake --install "$build" --prefix "$stage" >/dev/null \
    || fail "cmake --install failed (is the goldmin target built?)"

# Expected: the program, its entry, metainfo and icons, and nothing else.
check_file_list "$stage"
[[ -x $stage/bin/goldmin ]] || fail "bin/goldmin is not executable"

desktop=$stage/share/applications/$app_id.desktop
metainfo=$stage/share/metainfo/$app_id.metainfo.xml

# Expected: both validators accept, warnings included.
echo "desktop-file-validate $desktop"
report=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $report"
[[ -z $report ]] || fail "desktop-file-validate: $report"
echo "appstreamcli validate --no-net $metainfo"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate rejects the metainfo"
echo "appstreamcli validate-tree --no-net $stage"
appstreamcli validate-tree --no-net "$stage" || fail "appstreamcli validate-tree rejects the installed tree"

# Expected: the entry starts the installed program and names the installed icon.
entry() { sed -n "s/^$1=//p" "$desktop"; }
[[ $(entry Exec) == goldmin ]] || fail "Exec= is '$(entry Exec)', not the installed program goldmin"
[[ $(entry Icon) == goldmin ]] || fail "Icon= is '$(entry Icon)', not the installed icon goldmin"
grep -q "<release version=\"$version\"" "$metainfo" \
    || fail "the metainfo has no release entry for version $version"

# Expected: every PNG is a PNG of the size its folder names.
for size in "${icon_sizes[@]}"; do
    png=$stage/share/icons/hicolor/${size}x${size}/apps/goldmin.png
    read -r -a header <<<"$(od -An -tu1 -w24 -N24 "$png")"
    [[ ${header[*]:1:3} == "80 78 71" ]] || fail "$png is not a PNG"
    width=$(( (header[16] << 24) | (header[17] << 16) | (header[18] << 8) | header[19] ))
    height=$(( (header[20] << 24) | (header[21] << 16) | (header[22] << 8) | header[23] ))
    [[ ${width}x$height == "${size}x$size" ]] || fail "$png is ${width}x$height, not ${size}x$size"
done

# Expected: the installed programs find their libraries on the system, not in the build.
for program in goldmin goldmin-batch; do
    if readelf -d "$stage/bin/$program" | grep -E 'RPATH|RUNPATH'; then
        fail "the installed $program carries a library search path"
    fi
done

# Expected: the batch program runs without a display, and both manual pages
# are compressed pages that man reads.
printf 'В1;0,2;12;0,001;0,00001\n' | env -u DISPLAY -u WAYLAND_DISPLAY "$stage/bin/goldmin-batch" \
    --decimal-separator , | grep -qF '1-й минимум= 0,6997044' || fail "bin/goldmin-batch did not list the start texts' minima"
for page in goldmin goldmin-batch; do
    gzip -t "$stage/share/man/man1/$page.1.gz" || fail "the manual page $page.1 is not gzip data"
    if command -v man >/dev/null; then
        LC_ALL=C.UTF-8 man -l "$stage/share/man/man1/$page.1.gz" 2>&1 >/dev/null | grep . \
            && fail "man warns about the manual page $page.1"
    fi
done

echo "staged install under $stage: $(expected_files | wc -l) files, both validators accept it"
