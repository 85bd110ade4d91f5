#!/usr/bin/env bash
# read_stream_line on 256 KiB lines against a memchr scan of the same bytes: prints the ratio of
# their byte rates (goal >= 0.25).
# Usage: bench/stream_framing.sh [BENCH_BINARY]   (default: the Linux build's bench_stream_framing,
# from `scripts/build --bench`)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
binary=${1:-$root/build/linux/bench/bench_stream_framing}
echo "machine load: $(cat /proc/loadavg)"
"$binary" --benchmark_format=json --benchmark_repetitions=5 --benchmark_report_aggregates_only=true 2>/dev/null |
  node -e '
    const report = JSON.parse(require("fs").readFileSync(0, "utf8"));
    const rate = (name) => report.benchmarks.find((b) => b.name === `${name}_median`).bytes_per_second;
    const reader = rate("BM_ReadStreamLine");
    const scan = rate("BM_MemchrScan");
    const gib = (r) => (r / 2 ** 30).toFixed(2);
    console.log(`read_stream_line ${gib(reader)} GiB/s, memchr scan ${gib(scan)} GiB/s: ratio ${(reader / scan).toFixed(3)}x`);
  '
