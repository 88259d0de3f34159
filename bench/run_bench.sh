#!/usr/bin/env bash
# Times `kiv --asc` on a generated text-only document and prints the throughput in MB/s of
# source. usage: run_bench.sh [SIZE_MB] [KIV_BINARY]   (defaults: 20, build/kiv)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
size_mb=${1:-20}
kiv=$(realpath "${2:-$here/../build/kiv}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$here/gen_text_doc.sh" "$size_mb" > "$work/bench.ki"
bytes=$(stat -c %s "$work/bench.ki")

cd "$work"
start=$(date +%s.%N)
"$kiv" --asc -o bench.txt bench.ki > /dev/null
end=$(date +%s.%N)

awk -v b="$bytes" -v s="$start" -v e="$end" -v o="$(stat -c %s bench.txt 2>/dev/null || echo 0)" 'BEGIN {
    t = e - s; if (t <= 0) t = 1e-9
    printf "source %.1f MB, output %.1f MB, %.2f s, %.1f MB/s\n", b / 1e6, o / 1e6, t, b / 1e6 / t
}'
