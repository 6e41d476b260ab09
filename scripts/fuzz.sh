#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer (preset host-fuzz) and runs
# each for the given seconds (default 60) on a scratch copy of its
# seed corpus, so the seeds in the repository stay as they are. Prints each
# target's executions and coverage. An input that breaks a target is kept
# under tests/fuzz/regressions/<target>/, where the normal test run replays it.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
[[ "$seconds" =~ ^[0-9]+$ ]] || { echo "usage: scripts/fuzz.sh [seconds-per-target]" >&2; exit 2; }
bash scripts/setup.sh fuzz
cmake --preset host-fuzz >/dev/null
cmake --build --preset host-fuzz -j "$(nproc)"

work=build/host-fuzz/fuzz-runs
rm -rf "$work"
jobs=${FUZZ_JOBS:-$(nproc)}

# Runs one target and writes what it found to $work/<target>/summary.txt;
# exit status 1 when the target stopped on a finding.
run_target() {
  local name=$1 target=${1%_fuzz}
  local corpus="$work/$target/corpus" findings="$work/$target/findings"
  local log="$work/$target/log.txt" summary="$work/$target/summary.txt"
  mkdir -p "$corpus" "$findings"
  [ -d "tests/fuzz/corpus/$target" ] && cp -r "tests/fuzz/corpus/$target/." "$corpus/"
  [ -d "tests/fuzz/regressions/$target" ] && cp -r "tests/fuzz/regressions/$target/." "$corpus/"
  local rc=0
  ASAN_OPTIONS=detect_leaks=1 "build/host-fuzz/$name" -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" >"$log" 2>&1 || rc=$?
  local runs cov
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)
  [ -n "$runs" ] || runs=$(grep -Eo '^#[0-9]+' "$log" | tail -1 | tr -d '#')
  cov=$(grep -Eo 'cov: [0-9]+ ft: [0-9]+' "$log" | tail -1 || true)
  {
    echo "== $target: ${seconds}s"
    echo "   executions: ${runs:-0}, ${cov:-cov: ?}, corpus: $(find "$corpus" -type f | wc -l) inputs"
    if ((rc != 0)); then
      mkdir -p "tests/fuzz/regressions/$target"
      for f in "$findings"/*; do
        [ -f "$f" ] || continue
        cp "$f" "tests/fuzz/regressions/$target/"
        echo "   finding kept: tests/fuzz/regressions/$target/$(basename "$f")"
      done
      grep -E 'ERROR|SUMMARY|==[0-9]+==' "$log" | head -5 | sed 's/^/   /'
      echo "   full log: $log"
    fi
  } >"$summary"
  return $((rc != 0))
}

# Targets run side by side, FUZZ_JOBS at a time (default: one per core); each
# still gets its full time on a core of its own.
names=()
for src in tests/fuzz/*_fuzz.cpp; do names+=("$(basename "$src" .cpp)"); done
echo "${#names[@]} targets, ${seconds}s each, $jobs at a time"
running=0
for name in "${names[@]}"; do
  if ((running >= jobs)); then wait -n || true; running=$((running - 1)); fi
  run_target "$name" &
  running=$((running + 1))
done
wait || true

failed=()
for name in "${names[@]}"; do
  target=${name%_fuzz}
  cat "$work/$target/summary.txt"
  grep -q '^   full log:' "$work/$target/summary.txt" && failed+=("$target")
done
if ((${#failed[@]})); then
  echo "findings in: ${failed[*]}"
  exit 1
fi
echo "no findings"
