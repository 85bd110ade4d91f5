#!/usr/bin/env bash
# CPU of vorna-desktop's whole process tree while hidden, 60 s, demo daemon at its default tick.
# Usage: bench/idle_cpu.sh [SCALE] [SECONDS]   (SCALE 1 or 25)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export VORNA_BENCH_SCALE=${1:-1} VORNA_BENCH_SECONDS=${2:-60}
export VORNA_E2E_ONLY=$root/bench/idle_cpu.mjs
exec "$root/tests/e2e/run"
