#!/usr/bin/env bash
# Builds the benchmarks into build/ (configured as scripts/build.sh does) and prints one
# Markdown table of where performance stands, each figure beside its goal; the table is
# also written to out/bench/summary.md. The run takes a few minutes on two cores.
#
#   scripts/bench.sh            the summary only
#   scripts/bench.sh --details  the summary, then every Google benchmark of bench/ in full
#
# The benchmarks' files go to a new folder in TRAVO_BENCH_DIR (default /tmp).
set -euo pipefail
cd "$(dirname "$0")/.."

details=false
case "${1:-}" in
  "") ;;
  --details) details=true ;;
  *) echo "usage: scripts/bench.sh [--details]" >&2; exit 2 ;;
esac

# The Google benchmarks, by their folder under bench/ and their target.
detail_benches=(dict/dict_bench orva31/orva31_bench orva41/orva41_bench vesk/vesk_bench cli/inspect_bench
                data/data_bench)
targets=(summary_bench)
if $details; then
  for bench in "${detail_benches[@]}"; do targets+=("$(basename "$bench")"); done
fi

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target "${targets[@]}" --parallel "$(nproc)"

mkdir -p out/bench
start=$SECONDS
build/bench/summary/summary_bench | tee out/bench/summary.md
echo "summary: $((SECONDS - start)) s; table written to out/bench/summary.md" >&2

if $details; then
  for bench in "${detail_benches[@]}"; do
    echo
    echo "== $bench"
    "build/bench/$bench"
  done
fi
