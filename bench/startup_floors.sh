#!/usr/bin/env bash
# Warm start to first contentful paint of vorna-desktop against its floors (bench/floor and
# bench/page_floor with a static copy of the program's first-painted page), under Xvfb against the
# demo daemon (1,000 findings), over several runs; prints "ours X ms, same-page floor Y ms,
# trivial floor Z ms".
# Usage: bench/startup_floors.sh [RUNS] [SCALE]   (needs `scripts/build --bench` and tests/e2e's node_modules)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export VORNA_BENCH_RUNS=${1:-5} VORNA_BENCH_SCALE=${2:-25}
export VORNA_E2E_ONLY=$root/bench/startup_floors.mjs
exec "$root/tests/e2e/run"
