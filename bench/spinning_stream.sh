#!/usr/bin/env bash
# Streams opened a second and the CPU of vorna-desktop's whole process tree, hidden, against a demo
# daemon that closes its event stream right after each pulse.
# Usage: bench/spinning_stream.sh [SECONDS]   (default 20)
# VORNA_BENCH_BASELINE=/path/to/another/vorna-desktop measures that build beside this one over the
# same seconds, each against a daemon of its own.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export VORNA_BENCH_SECONDS=${1:-20}
export VORNA_E2E_ONLY=$root/bench/spinning_stream.mjs
exec "$root/tests/e2e/run"
