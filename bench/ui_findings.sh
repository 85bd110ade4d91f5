#!/usr/bin/env bash
# Figures of the Overview and the Findings view in the real window under Xvfb against the demo
# daemon with many findings: a keystroke in the filter field to paint, Overview to Findings to
# paint, and a new state on the Overview to paint. With --profile: where the main thread's time of
# the switch and of a keystroke goes (the engine's timeline and a sampling profile of the script;
# build the web content with `npx vite build --minify false` first to read function names).
# Usage: bench/ui_findings.sh [--profile] [SCALE]   (40 findings per unit; default 250, 10,000 findings)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
script=$root/bench/ui_findings.mjs
if [[ ${1:-} == --profile ]]; then
  script=$root/bench/ui_findings.profile.mjs
  shift
fi
export VORNA_BENCH_SCALE=${1:-250}
export VORNA_E2E_ONLY=$script
exec "$root/tests/e2e/run"
