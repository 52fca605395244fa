#!/usr/bin/env bash
# Runs every test executable whole, its cases in a shuffled order, as the
# mutation runs do (shell_tests without the walks, in shards): a case that
# passes under ctest, one case per process, but leans on what an earlier case
# left behind fails here.
#   scripts/shuffled-tests.sh [build folder] [seed ...]
# Without seeds, one drawn from the clock; seed 0 keeps the written order.
# JOBS processes at once (default 3), SHARDS shards of shell_tests (default 5).
# Prints one line per run and ends non-zero when a run failed; each run's
# output stays in the folder named at the end.
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$(cd "${1:-$ROOT/build}" && pwd)"
shift || true
SEEDS=("$@")
[ ${#SEEDS[@]} -gt 0 ] || SEEDS=($(( $(date +%s) % 99999 + 1 )))
JOBS="${JOBS:-3}"
SHARDS="${SHARDS:-5}"
LOGS="$(mktemp -d)"
WALKS="-$(grep -v '^#' "$ROOT/tests/shell/walk-cases.txt")"

run_one() {   # exe seed shard (shard "-" for the whole executable)
  local exe="$1" seed="$2" shard="$3" name args log
  name="$(basename "$exe") seed $seed"
  args=(--gtest_brief=1)
  [ "$seed" -ne 0 ] && args+=(--gtest_shuffle "--gtest_random_seed=$seed")
  [ "$(basename "$exe")" = shell_tests ] && args+=("--gtest_filter=$WALKS")
  local env=(QT_QPA_PLATFORM=offscreen)
  if [ "$shard" != - ]; then
    name="$name shard $shard/$SHARDS"
    env+=(GTEST_TOTAL_SHARDS="$SHARDS" GTEST_SHARD_INDEX="$shard")
  fi
  log="$LOGS/$(echo "$name" | tr " /" "__").log"
  local start=$SECONDS
  (cd "$(dirname "$exe")" && env "${env[@]}" "$exe" "${args[@]}") >"$log" 2>&1
  local rc=$?
  local failed
  failed="$(grep '^\[  FAILED  \]' "$log" | grep -v 'listed below' | sed 's/^\[  FAILED  \] //; s/ (.*//' | sort -u | tr '\n' ' ')"
  if [ $rc -eq 0 ]; then
    echo "ok      $name ($((SECONDS - start)) s)"
  else
    echo "FAILED  $name: exit $rc ${failed}"
  fi
  return $rc
}
export -f run_one
export LOGS WALKS SHARDS

jobs_list() {
  local seed exe i
  for seed in "${SEEDS[@]}"; do
    for exe in "$BUILD"/tests/*_tests; do
      [ -x "$exe" ] || continue
      if [ "$(basename "$exe")" = shell_tests ]; then
        for ((i = 0; i < SHARDS; i++)); do echo "$exe $seed $i"; done
      else
        echo "$exe $seed -"
      fi
    done
  done
}

jobs_list | xargs -P "$JOBS" -L 1 bash -c 'run_one "$@"' _
rc=$?
echo "logs: $LOGS"
exit $rc
