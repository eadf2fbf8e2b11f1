#!/usr/bin/env bash
# Builds the whole tree with AddressSanitizer and UndefinedBehaviorSanitizer into its own build
# folder (./build-sanitize) and runs every test there; the first fault a sanitizer finds ends its
# test program with the report. Not part of the test command: it takes several times as long.
#
#   scripts/sanitize.sh [ctest arguments ...]      e.g. scripts/sanitize.sh -R test_delvane
#
# The tests that need database servers use those of KAVO_PG_ODBC and KAVO_MY_ODBC when both are
# set; otherwise private servers are started as the test command starts them. KAVO_SANITIZE_JOBS
# sets the build's jobs (default: every core), KAVO_SANITIZE_BUILD the build folder. Clang is
# used when installed, else GCC.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${KAVO_SANITIZE_BUILD:-$ROOT/build-sanitize}"
JOBS="${KAVO_SANITIZE_JOBS:-$(nproc)}"

SANITIZE="-fsanitize=address,undefined -fno-omit-frame-pointer"
if [ ! -f "$BUILD/build.ninja" ]; then
    compilers=(-DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++)
    lines="-g1"
    if command -v clang++ >/dev/null 2>&1; then
        compilers=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
        lines="-gline-tables-only"
    fi
    launcher=()
    command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    # The optimised build type of the tests, with line tables so that the reports name lines.
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=CI "${launcher[@]}" "${compilers[@]}" \
        -DCMAKE_CXX_FLAGS="$SANITIZE $lines" \
        -DCMAKE_EXE_LINKER_FLAGS="$SANITIZE" -DCMAKE_SHARED_LINKER_FLAGS="$SANITIZE"
fi
cmake --build "$BUILD" -j "$JOBS"

if [ -z "${KAVO_PG_ODBC:-}" ] || [ -z "${KAVO_MY_ODBC:-}" ]; then
    source "$ROOT/scripts/test-servers.sh"
fi
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"

# Leaks are not looked for: Qt and the ODBC drivers keep objects until the process ends. An
# allocation larger than the machine can give fails as it does without the sanitizer, so the
# tests of that failure see the program's own handling.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:allocator_may_return_null=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"

# A sanitized frame is several times the size of a plain one: the nesting limits that keep the
# plain build well inside the usual 8 MB stack need a larger stack here.
ulimit -s 262144 2>/dev/null || ulimit -s "$(ulimit -H -s)" 2>/dev/null || true

cd "$BUILD"
# Sanitized programs run several times slower than the plain build.
ctest --output-on-failure -j "${KAVO_SANITIZE_TEST_JOBS:-$(nproc)}" --timeout 1800 "$@"
