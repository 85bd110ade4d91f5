#!/usr/bin/env bash
# The time from the tray's "Close this app" to the process's end, under a fast pulse stream.
# Usage: bench/quit.sh [RUNS]   (needs tests/e2e's node_modules)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export VORNA_BENCH_RUNS=${1:-10}
export VORNA_E2E_ONLY=$root/bench/quit.mjs
exec "$root/tests/e2e/run"
