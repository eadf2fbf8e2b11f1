#!/usr/bin/env bash
# Runs the whole test suite as if it were other days and times, to show that no test depends on
# the date: the test programs run under faketime (the servers on the real clock), the clock
# starting at each given moment and running on from there. Builds with GCC into ./build and with
# clang into ./build-clang, and runs the clang build once on today's date. After each run /tmp
# must hold nothing the tests left behind. Not part of the test command (it runs the suite six times).
#
#   scripts/dates.sh ["YYYY-MM-DD hh:mm:ss" ...]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
KAVO_PACKAGES+=(faketime clang)
kavo_install_missing

MOMENTS=("$@")
[ ${#MOMENTS[@]} -eq 0 ] && MOMENTS=("2028-02-29 12:00:00" "2026-12-31 23:59:30" "2027-01-01 00:00:00"
    "2031-07-15 09:30:00")

kavo_build
KAVO_GCC_BUILD="$KAVO_BUILD"
KAVO_CLANG_BUILD="$KAVO_ROOT/build-clang"
# The compiler is chosen when the folder is first configured.
CXX=clang++ KAVO_BUILD="$KAVO_CLANG_BUILD" kavo_build

source "$(dirname "${BASH_SOURCE[0]}")/test-servers.sh"

LIBFAKETIME="$(dpkg -L libfaketime 2>/dev/null | grep -m1 '/libfaketime.so.1$')"
failed=()

# run_suite LABEL BUILD [MOMENT]: runs every test of BUILD, faking the clock when MOMENT is given.
# The tests get a temporary folder of their own, which must be empty afterwards; /tmp itself must
# hold nothing new either (on a machine where nothing else runs beside the suite).
run_suite() {
    local label="$1" build="$2" moment="${3:-}"
    local tmp before after left status=0
    tmp="$(mktemp -d /tmp/kavo-dates.XXXXXX)"
    before="$(ls -A /tmp | sort)"
    echo "=== $label"
    local fake=()
    [ -n "$moment" ] && fake=(env LD_PRELOAD="$LIBFAKETIME" FAKETIME="@$moment" FAKETIME_DONT_FAKE_MONOTONIC=1)
    (cd "$build" && TMPDIR="$tmp" "${fake[@]}" ctest -j "$(nproc)" --timeout 600 --output-on-failure) || status=$?
    after="$(ls -A /tmp | sort)"
    left="$(ls -A "$tmp" | sed "s|^|$tmp/|"; comm -13 <(echo "$before") <(echo "$after") | sed 's|^|/tmp/|')"
    rm -rf "$tmp"
    if [ -n "$left" ]; then
        echo "--- $label: the tests left behind:"
        echo "$left"
        status=1
    fi
    if [ "$status" -eq 0 ]; then echo "--- $label: passed"; else failed+=("$label"); fi
}

run_suite "today (GCC)" "$KAVO_GCC_BUILD"
for moment in "${MOMENTS[@]}"; do
    run_suite "$moment (GCC)" "$KAVO_GCC_BUILD" "$moment"
done
run_suite "today (clang)" "$KAVO_CLANG_BUILD"

if [ ${#failed[@]} -ne 0 ]; then
    echo "Failed: ${failed[*]}"
    exit 1
fi
echo "Every run passed."
