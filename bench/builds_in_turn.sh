#!/usr/bin/env bash
# Runs one of the whole-program benches for each of several builds of the program in turn, round
# after round, so that every build meets the same stretches of a loaded machine: an A/B (or more)
# in one run. Each line of a build's output is prefixed with the build's name.
# Usage: bench/builds_in_turn.sh ROUNDS BENCH [BENCH'S ARGUMENTS...] -- NAME=BINARY [NAME=BINARY...]
# e.g.   bench/builds_in_turn.sh 3 bench/ui_findings.sh 250 -- this=build/linux/vorna-desktop other=/tmp/vorna-desktop
set -euo pipefail
rounds=$1
shift
bench=()
while [[ $# -gt 0 && $1 != -- ]]; do
  bench+=("$1")
  shift
done
[[ $# -gt 1 ]] || { echo "usage: $0 ROUNDS BENCH [ARGS...] -- NAME=BINARY..." >&2; exit 2; }
shift
for ((round = 1; round <= rounds; round++)); do
  for build in "$@"; do
    name=${build%%=*}
    echo "=== round $round: $name"
    VORNA_E2E_APP=$(realpath "${build#*=}") bash "${bench[@]}" 2>&1 | sed "s/^/[$name] /"
  done
done
