#!/usr/bin/env bash
# The page's daemon_state round trip against curl + JSON.parse of the same body, under Xvfb.
# Usage: bench/state_path.sh [SCALE] [RUNS]   (SCALE 250: about 7.75 MiB; 3: about 100 KB; needs
# `scripts/build --bench`)
# VORNA_BENCH_TRACE=FILE adds one traced call, written to FILE in Chromium's trace format.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export VORNA_BENCH_SCALE=${1:-250} VORNA_BENCH_RUNS=${2:-15}
export VORNA_E2E_ONLY=$root/bench/state_path.mjs
exec "$root/tests/e2e/run"
