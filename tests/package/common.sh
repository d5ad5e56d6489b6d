# Shared by the package tests: arguments, failure reporting and the list of
# files that an install of goldmin consists of.
# Usage: source common.sh WORK_DIR BUILD_DIR APP_ID VERSION ICON_SIZES...

work=$1 build=$2 app_id=$3 version=$4
shift 4
icon_sizes=("$@")

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Every file under the prefix, relative to it; nothing else may be installed
# (no libraries, headers or tests).
expected_files() {
    printf '%s\n' \
        bin/goldmin \
        bin/goldmin-batch \
        share/man/man1/goldmin.1.gz \
        share/man/man1/goldmin-batch.1.gz \
        "share/applications/$app_id.desktop" \
        "share/metainfo/$app_id.metainfo.xml" \
        share/icons/hicolor/scalable/apps/goldmin.svg
    local size
    for size in "${icon_sizes[@]}"; do
        echo "share/icons/hicolor/${size}x${size}/apps/goldmin.png"
    done
}

# Compares the files under PREFIX_DIR with expected_files.
check_file_list() {
    local prefix_dir=$1
    diff -u --label expected --label installed \
        <(expected_files | sort) \
        <(cd "$prefix_dir" && find . \( -type f -o -type l \) -printf '%P\n' | sort) \
        || fail "the installed files under $prefix_dir are not the expected ones"
}

# Seconds since the epoch with milliseconds, for the timings the tests print.
now() { date +%s.%3N; }
elapsed() { awk -v end="$(now)" -v start="$1" 'BEGIN { printf "%.2f s", end - start }'; }
