#!/usr/bin/env bash
# Whole-program figures of vorna-desktop under Xvfb against the demo daemon, over several runs:
# warm start to first paint of the real page and of a trivial page in the same engine, the
# process tree's PSS once the page has painted, and a later launch's time to exit.
# Usage: bench/startup.sh [RUNS]   (needs a finished build and tests/e2e's node_modules)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-5}
export VORNA_BENCH_RUNS=$runs
export VORNA_E2E_ONLY=$root/bench/startup.mjs
exec "$root/tests/e2e/run"
