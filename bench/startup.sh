#!/usr/bin/env bash
# Whole-program figures of vorna-desktop under Xvfb against the demo daemon (1,000 findings) and
# against the floor program bench/floor, over several runs: warm start to first paint, the process
# tree's PSS 10 s after it, and a later launch's time to exit.
# Usage: bench/startup.sh [RUNS] [SCALE]   (needs `scripts/build --bench` and tests/e2e's node_modules)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export VORNA_BENCH_RUNS=${1:-5} VORNA_BENCH_SCALE=${2:-25}
export VORNA_E2E_ONLY=$root/bench/startup.mjs
exec "$root/tests/e2e/run"
