#!/usr/bin/env bash
# Builds the libFuzzer harnesses and runs each for a bounded time:
#   tests/fuzz/run_fuzz.sh SECONDS [BUILD_DIR]
# Exits 0 with a message when clang or libFuzzer is missing. Fails on any crash, sanitizer
# report, state left behind by a run (the harness aborts), memory leak or timeout.
set -euo pipefail

seconds=${1:-60}
root=$(cd "$(dirname "$0")/../.." && pwd)
# The build folder as an absolute name: the harnesses run from folders of their own.
build=$(realpath -m "${2:-$root/build-fuzz}")
jobs=$(nproc 2>/dev/null || echo 4)

if ! command -v clang++ >/dev/null 2>&1; then
    echo "run_fuzz.sh: clang++ not found; fuzzing skipped"
    exit 0
fi
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
printf '%s\n' '#include <cstddef>' '#include <cstdint>' \
    'extern "C" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }' \
    > "$probe/probe.cpp"
if ! clang++ -fsanitize=fuzzer,address,undefined "$probe/probe.cpp" -o "$probe/probe" \
        >/dev/null 2>&1; then
    echo "run_fuzz.sh: clang++ cannot link libFuzzer (install libfuzzer-NN-dev); fuzzing skipped"
    exit 0
fi

cmake -S "$root" -B "$build" -DKIV_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" -j"$jobs" --target fuzz_convert fuzz_files

# Seed corpus: the example documents and the end-to-end inputs, each behind the two bytes
# that choose the format and the options (spread over all formats). The files harness also
# gets each case's includes behind separator lines.
seed() {
    local dir=$1 files=$2 n=0 f
    rm -rf "$dir"
    mkdir -p "$dir"
    for f in "$root"/examples/*.ki "$root"/tests/e2e/cases/*/in/*.ki; do
        [ -f "$f" ] || continue
        local out="$dir/seed$n"
        printf "\\x$(printf %02x $((n % 24)))\\x$(printf %02x $((n * 37 % 256)))" > "$out"
        head -c 4000 "$f" >> "$out"
        if [ "$files" = 1 ]; then
            local inc
            for inc in "$(dirname "$f")"/*.ki; do
                [ "$inc" = "$f" ] && continue
                printf '\n#####FILE\n' >> "$out"
                head -c 1000 "$inc" >> "$out"
            done
        fi
        head -c 4096 "$out" > "$out.tmp" && mv "$out.tmp" "$out"
        n=$((n + 1))
    done
}

status=0
for harness in fuzz_convert fuzz_files; do
    corpus=$build/corpus-$harness
    artifacts=$build/artifacts-$harness
    if [ ! -d "$corpus" ]; then
        seed "$corpus" "$([ $harness = fuzz_files ] && echo 1 || echo 0)"
    fi
    mkdir -p "$artifacts"
    echo "run_fuzz.sh: $harness for ${seconds}s"
    if ! (cd "$build" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
            "./tests/fuzz/$harness" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 \
            -max_len=4096 -dict="$root/tests/fuzz/kiv.dict" -artifact_prefix="$artifacts/" \
            -print_final_stats=1 "$corpus" >"$build/$harness.log" 2>&1); then
        echo "run_fuzz.sh: $harness FAILED; see $build/$harness.log and $artifacts/"
        tail -n 40 "$build/$harness.log"
        status=1
    else
        grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb' "$build/$harness.log" || true
    fi
done
exit $status
