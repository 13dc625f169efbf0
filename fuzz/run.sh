#!/usr/bin/env bash
# Runs every fuzz target for a bounded time on its seed corpus and its regressions.
# Usage: fuzz/run.sh <build dir> [target...]
# Settings (environment): FUZZ_SECONDS per target (default 60); FUZZ_JOBS fuzzing
#   processes per target (default 1; more run in libFuzzer's fork mode); FUZZ_WORK the
#   growing corpora and any findings (default <build dir>/fuzz-work). Exit status 1
#   when a target found a crash, a leak or a hang: its input is in
#   FUZZ_WORK/<target>/findings.
set -euo pipefail

if [ $# -lt 1 ]; then
  echo "usage: fuzz/run.sh <build dir> [target...]" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
shift
seconds=${FUZZ_SECONDS:-60}
jobs=${FUZZ_JOBS:-1}
work=${FUZZ_WORK:-$build/fuzz-work}
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(compiler executer wildcard segment_load formfile)

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

failed=()
for t in "${targets[@]}"; do
  bin=$build/bin/fuzz_$t
  if [ ! -x "$bin" ]; then
    echo "fuzz: $t is not built, skipped" >&2
    continue
  fi
  corpus=$work/$t/corpus findings=$work/$t/findings
  mkdir -p "$corpus" "$findings"
  seeds=()
  for d in "$here/corpus/$t" "$here/regressions/$t"; do
    [ -d "$d" ] && seeds+=("$d")
  done
  # Known regressions first: each must now run clean.
  if [ -d "$here/regressions/$t" ] && [ -n "$(ls -A "$here/regressions/$t")" ]; then
    if ! "$bin" -runs=0 "$here/regressions/$t"/* >"$work/$t/regressions.log" 2>&1; then
      echo "fuzz: $t fails on a known regression, see $work/$t/regressions.log" >&2
      failed+=("$t")
      continue
    fi
  fi
  echo "fuzz: $t for $seconds s" >&2
  parallel=()
  [ "$jobs" -gt 1 ] && parallel=(-fork="$jobs")
  st=0
  "$bin" "$corpus" "${seeds[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=4096 -print_final_stats=1 "${parallel[@]}" \
    -artifact_prefix="$findings/" >"$work/$t/fuzz.log" 2>&1 || st=$?
  grep -E '^stat::number_of_executed_units|^Done [0-9]+ runs' "$work/$t/fuzz.log" | tail -2 >&2 || true
  if [ "$st" -ne 0 ]; then
    echo "fuzz: $t found a fault (exit $st), see $work/$t/fuzz.log and $findings" >&2
    failed+=("$t")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: findings in ${failed[*]}" >&2
  exit 1
fi
echo "fuzz: no findings" >&2
