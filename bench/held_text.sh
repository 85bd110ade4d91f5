#!/usr/bin/env bash
# The page's daemon_state read on an unchanged state, as the store makes it, per variant of the
# program, launches interleaved, under Xvfb against the demo daemon.
# Usage: bench/held_text.sh [LAUNCHES] [RUNS]   (per variant and body size; needs a finished build)
# VORNA_BENCH_VARIANTS: a JSON list of environment objects, an "APP" entry naming another binary;
# VORNA_BENCH_SCALES: the daemon's --scale values (default 250,3: about 7.75 MiB and 100 KB).
# Last measured (8 launches x 20 calls, 8 cores shared with other work), the program against one
# whose page never names the text it holds: 7.75 MiB 11.1 ms (quartiles 9.3-12.4, launch medians
# 7.9-12.6) against 77.6 ms (70.4-91.4, 70.1-87.8); 100 KB 7.3 ms (5.5-8.7, 4.8-9.9) against
# 12.6 ms (11.3-14.5, 11.5-14.9).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export VORNA_BENCH_LAUNCHES=${1:-5} VORNA_BENCH_RUNS=${2:-15}
export VORNA_E2E_ONLY=$root/bench/held_text.mjs
exec "$root/tests/e2e/run"
