#!/usr/bin/env bash
# Figures of the Overview and the Findings view in the real window under Xvfb against the demo
# daemon with many findings: a keystroke in the filter field to paint, Overview to Findings to
# paint, and a new state on the Overview to paint.
# Usage: bench/ui_findings.sh [SCALE]   (40 findings per unit; default 250, 10,000 findings)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export VORNA_BENCH_SCALE=${1:-250}
export VORNA_E2E_ONLY=$root/bench/ui_findings.mjs
exec "$root/tests/e2e/run"
