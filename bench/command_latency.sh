#!/usr/bin/env bash
# Round trip of one command from the page while the window shows the Overview (whose running dot
# pulses) against Settings, under Xvfb against the demo daemon; frames per second on each. Then the
# fixed cost of a command beyond curl of the same endpoint, also with CONNECTIONS idle loopback
# connections held open by the bench (default 3000).
# Usage: bench/command_latency.sh [ROUNDS] [CONNECTIONS]   (20 invokes per round; needs a finished
# build; bench/builds_in_turn.sh runs it for two builds side by side)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export VORNA_BENCH_ROUNDS=${1:-5} VORNA_BENCH_CONNECTIONS=${2:-3000}
export VORNA_E2E_ONLY=$root/bench/command_latency.mjs
exec "$root/tests/e2e/run"
