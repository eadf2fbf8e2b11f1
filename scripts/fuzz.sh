#!/usr/bin/env bash
# Long fuzzing runs of the parsers that read a user's input (script engine, template compiler,
# XSL processor, connection strings): builds them with clang as libFuzzer programs under
# AddressSanitizer and UndefinedBehaviorSanitizer into ./build-fuzz, then runs each target for
# the given number of seconds, starting from the committed corpus. Not part of the test run.
#
#   scripts/fuzz.sh [seconds per target, default 300] [target ...]
#   targets: scriptEngine templateCompiler stylesheet connectionString (default: all)
#
# Findings land in build-fuzz/findings/<target>/; new interesting inputs in build-fuzz/corpus/<target>/.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${KAVO_FUZZ_BUILD:-$ROOT/build-fuzz}"
SECONDS_PER_TARGET="${1:-300}"
shift || true
TARGETS=("$@")
[ ${#TARGETS[@]} -eq 0 ] && TARGETS=(scriptEngine templateCompiler stylesheet connectionString)

declare -A CORPUS=([scriptEngine]=script [templateCompiler]=template [stylesheet]=stylesheet [connectionString]=connection)

command -v clang++ >/dev/null || { echo "clang++ is needed (apt-get install clang libclang-rt-14-dev)"; exit 1; }

SANITIZE="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
if [ ! -f "$BUILD/build.ninja" ]; then
    launcher=()
    command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DCMAKE_CXX_FLAGS="$SANITIZE -fsanitize=fuzzer-no-link" \
        -DCMAKE_EXE_LINKER_FLAGS="$SANITIZE" -DCMAKE_SHARED_LINKER_FLAGS="$SANITIZE" \
        -DKAVO_LIBFUZZER=ON
fi
cmake --build "$BUILD" -j "${KAVO_FUZZ_JOBS:-$(nproc)}" --target "${TARGETS[@]/#/fuzz_}"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:allocator_may_return_null=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
status=0
for target in "${TARGETS[@]}"; do
    corpus="$BUILD/corpus/$target"
    findings="$BUILD/findings/$target"
    mkdir -p "$corpus" "$findings"
    cp -n "$ROOT/tests/fuzz/corpus/${CORPUS[$target]}"/* "$corpus"/ 2>/dev/null || true
    echo "== $target for $SECONDS_PER_TARGET s"
    "$BUILD/bin/fuzz_$target" "$corpus" -max_total_time="$SECONDS_PER_TARGET" -timeout=20 -rss_limit_mb=4096 \
        -max_len=65536 -artifact_prefix="$findings/" -print_final_stats=1 || status=1
done
exit $status
