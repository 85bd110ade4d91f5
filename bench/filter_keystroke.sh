#!/usr/bin/env bash
# filterFindings + countSeverities per keystroke over 10,000 findings, in the program's web view.
# Usage: bench/filter_keystroke.sh [SCALE]   (needs ui/node_modules and a finished build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export VORNA_BENCH_SCALE=${1:-250}
export VORNA_E2E_ONLY=$root/bench/filter_keystroke.mjs
exec "$root/tests/e2e/run"
