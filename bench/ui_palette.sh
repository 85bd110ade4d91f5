#!/usr/bin/env bash
# The command palette's keystroke-to-paint time in the real window, with the demo daemon's usual
# 40 findings and with 10,000 (--scale 250), over several keystrokes each.
# Usage: bench/ui_palette.sh [KEYSTROKES]   (needs a finished build and tests/e2e's node_modules)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export VORNA_BENCH_RUNS=${1:-30}
export VORNA_E2E_ONLY=$root/bench/ui_palette.mjs
exec "$root/tests/e2e/run"
