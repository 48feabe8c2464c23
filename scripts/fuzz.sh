#!/usr/bin/env bash
# Runs the fuzz harnesses, one at a time in one process, each for the given
# number of seconds, on its committed corpus (fuzz/corpus/<harness>/).
#
#   scripts/fuzz.sh HARNESS SECONDS     e.g. scripts/fuzz.sh igd_request 300
#   scripts/fuzz.sh all SECONDS
#
# Builds build/fuzz with clang (-DROUTER_FUZZ=ON) first. New inputs that add
# coverage are merged into the corpus; a crash input is written beside it as
# crash-<sha1>: mend the fault, keep the input (it is replayed by the
# harness's fuzz_replay_<harness> test) and commit both. A summary line per
# harness (executions, cov, ft, crashes) goes to build/fuzz/summary.txt.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$ROOT/build/fuzz"
usage() { echo "usage: scripts/fuzz.sh HARNESS|all SECONDS" >&2; exit 2; }
[[ $# -eq 2 && "$2" =~ ^[0-9]+$ ]] || usage

harnesses() { sed -n 's/^  \([a-z0-9_]*\):[a-z]*$/\1/p' "$ROOT/fuzz/harnesses.cmake"; }
if [[ "$1" == all ]]; then
  mapfile -t NAMES < <(harnesses)
else
  harnesses | grep -qx "$1" || { echo "fuzz.sh: no harness '$1' (one of: $(harnesses | tr '\n' ' '))" >&2; exit 2; }
  NAMES=("$1")
fi

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DROUTER_FUZZ=ON \
  -DROUTER_BUILD_TESTS=OFF "${launcher[@]}" >/dev/null
cmake --build "$BUILD" -j"${JOBS:-2}" --target "${NAMES[@]/#/fuzz_}"

for name in "${NAMES[@]}"; do
  corpus="$ROOT/fuzz/corpus/$name"
  work="$BUILD/work/$name"
  rm -rf "$work"
  mkdir -p "$work/new" "$corpus"
  log="$BUILD/$name.log"
  echo "fuzz.sh: $name for $2 s"
  # One process on one core; a crash ends the run and its input is kept in
  # the corpus as crash-<sha1>.
  status=0
  (cd "$work" && "$BUILD/fuzz/fuzz_$name" -max_total_time="$2" -max_len=16384 -timeout=25 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$corpus/" \
      "$work/new" "$corpus") >"$log" 2>&1 || status=$?
  # Keep only what adds coverage to the committed corpus.
  "$BUILD/fuzz/fuzz_$name" -merge=1 "$corpus" "$work/new" >>"$log" 2>&1 || true
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | head -1 | awk '{print $2}')
  last=$(grep -E '^#[0-9]+.*cov: [0-9]+ ft: [0-9]+' "$log" | tail -1 || true)
  if [[ -z "$execs" ]]; then execs=$(sed -n 's/^#\([0-9]*\).*/\1/p' <<<"$last"); fi
  cov=$(grep -o 'cov: [0-9]*' <<<"$last" | tail -1)
  ft=$(grep -o 'ft: [0-9]*' <<<"$last" | tail -1)
  crashes=$(ls "$corpus" | grep -c -E '^(crash|leak|timeout|oom)-' || true)
  line="$name: ${execs:-?} executions, ${cov:-cov: ?}, ${ft:-ft: ?}, $crashes fault inputs in the corpus (status $status)"
  echo "$line" | tee -a "$BUILD/summary.txt"
done
