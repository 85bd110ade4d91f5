#!/usr/bin/env bash
# Round trip of one command from the page while the window shows the Overview (whose running dot
# pulses) against Settings, under Xvfb against the demo daemon; frames per second on each.
# Usage: bench/command_latency.sh [ROUNDS]   (20 invokes per round; needs a finished build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export VORNA_BENCH_ROUNDS=${1:-5}
export VORNA_E2E_ONLY=$root/bench/command_latency.mjs
exec "$root/tests/e2e/run"
