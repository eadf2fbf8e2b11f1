#!/usr/bin/env bash
# Long fuzzing runs of the parsers that read a user's input: builds every fuzz target of
# tests/fuzz with clang as a libFuzzer program under AddressSanitizer and
# UndefinedBehaviorSanitizer into ./build-fuzz, then runs each for the given number of seconds,
# starting from its committed corpus. Not part of the test run.
#
#   scripts/fuzz.sh [seconds per target, default 300] [target ...]
#
# The targets are the functions tests/fuzz/FuzzTargets.h declares (the build lists them in
# build-fuzz/fuzz-targets.txt); without names every one runs. KAVO_FUZZ_PARALLEL=N runs N
# targets at a time (default 1), KAVO_FUZZ_JOBS sets the build's jobs (default: every core).
#
# Findings land in build-fuzz/findings/<target>/, new interesting inputs in
# build-fuzz/corpus/<target>/, each run's output in build-fuzz/logs/<target>.log. The run ends with
# a table of inputs per second and covered edges per target, and fails when any target found
# something.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${KAVO_FUZZ_BUILD:-$ROOT/build-fuzz}"
SECONDS_PER_TARGET="${1:-300}"
shift || true
PARALLEL="${KAVO_FUZZ_PARALLEL:-1}"

command -v clang++ >/dev/null || { echo "clang++ is needed (apt-get install clang libclang-rt-14-dev)"; exit 1; }

SANITIZE="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
if [ ! -f "$BUILD/build.ninja" ]; then
    launcher=()
    command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=CI "${launcher[@]}" \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DCMAKE_CXX_FLAGS="$SANITIZE -fsanitize=fuzzer-no-link -gline-tables-only" \
        -DCMAKE_EXE_LINKER_FLAGS="$SANITIZE" -DCMAKE_SHARED_LINKER_FLAGS="$SANITIZE" \
        -DKAVO_LIBFUZZER=ON
fi
# Building first also configures again when a target was added or removed.
cmake --build "$BUILD" -j "${KAVO_FUZZ_JOBS:-$(nproc)}" --target fuzz_all

declare -A CORPUS=()
ALL=()
while read -r name corpus; do
    [ -n "$name" ] || continue
    ALL+=("$name")
    CORPUS[$name]="$corpus"
done <"$BUILD/fuzz-targets.txt"
TARGETS=("$@")
[ ${#TARGETS[@]} -eq 0 ] && TARGETS=("${ALL[@]}")
for target in "${TARGETS[@]}"; do
    [ -n "${CORPUS[$target]+set}" ] || { echo "No fuzz target '$target' (targets: ${ALL[*]})"; exit 2; }
done

export QT_QPA_PLATFORM=offscreen
# Qt's runtime folder stays in the build folder rather than in /tmp.
export XDG_RUNTIME_DIR="$BUILD/runtime"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:allocator_may_return_null=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
mkdir -p "$BUILD/logs"

run_target() {
    local target="$1" corpus="$BUILD/corpus/$1" findings="$BUILD/findings/$1"
    mkdir -p "$corpus" "$findings"
    [ -d "${CORPUS[$target]}" ] && cp -n "${CORPUS[$target]}"/* "$corpus"/ 2>/dev/null || true
    echo "== $target for $SECONDS_PER_TARGET s"
    "$BUILD/bin/fuzz_$target" "$corpus" -max_total_time="$SECONDS_PER_TARGET" -timeout=20 -rss_limit_mb=4096 \
        -max_len=65536 -artifact_prefix="$findings/" -print_final_stats=1 >"$BUILD/logs/$target.log" 2>&1
}

status=0
pids=()
names=()
for target in "${TARGETS[@]}"; do
    run_target "$target" &
    pids+=($!)
    names+=("$target")
    if [ ${#pids[@]} -ge "$PARALLEL" ]; then
        wait "${pids[0]}" || { status=1; echo "!! ${names[0]} found something: see $BUILD/logs/${names[0]}.log"; }
        pids=("${pids[@]:1}")
        names=("${names[@]:1}")
    fi
done
for i in "${!pids[@]}"; do
    wait "${pids[$i]}" || { status=1; echo "!! ${names[$i]} found something: see $BUILD/logs/${names[$i]}.log"; }
done

# The summary: libFuzzer's final statistics and the coverage of its last status line.
printf '%-20s %12s %12s %10s\n' target inputs/s inputs edges
for target in "${TARGETS[@]}"; do
    log="$BUILD/logs/$target.log"
    rate="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)"
    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
    edges="$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)"
    printf '%-20s %12s %12s %10s\n' "$target" "${rate:--}" "${runs:--}" "${edges:--}"
done
exit $status
