#!/usr/bin/env bash
# CPU of vorna-desktop's whole process tree while hidden, 60 s, demo daemon at its default tick,
# beside the floor program (bench/floor, never shown) over the same seconds.
# Usage: bench/idle_cpu.sh [--profile] [SCALE] [SECONDS] [MODE]   (SCALE 1 or 25; MODE hidden: started
# with --hidden, closed: shown once and closed to the tray, shown: the window shown with decisions
# waiting and with a refresh waiting on a slow daemon, each beside the same-page floor, in the
# software scene and with GL (bench/idle_cpu.shown.mjs; SCALE unused, SECONDS per figure, at most
# 40); --profile: where the hidden page's time goes, under DevTools).
# VORNA_BENCH_BASELINE=/path/to/another/vorna-desktop measures that build beside this one, against
# the same daemon over the same seconds (hidden mode; shown mode measures it after this one).
# VORNA_BENCH_SETTLE_SECONDS (default 15) waits longer before measuring, e.g. 200 to measure the
# steady program long after start-up.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
script=$root/bench/idle_cpu.mjs
if [[ ${1:-} == --profile ]]; then
    script=$root/bench/idle_cpu.profile.mjs
    shift
fi
if [[ ${3:-} == shown ]]; then script=$root/bench/idle_cpu.shown.mjs; fi
export VORNA_BENCH_SCALE=${1:-1} VORNA_BENCH_SECONDS=${2:-60} VORNA_BENCH_MODE=${3:-hidden}
export VORNA_E2E_ONLY=$script
exec "$root/tests/e2e/run"
