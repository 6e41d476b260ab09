#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer (preset host-fuzz) and runs
# each in turn for the given seconds (default 60) on a scratch copy of its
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
failed=()
for src in tests/fuzz/*_fuzz.cpp; do
  name=$(basename "$src" .cpp)
  target=${name%_fuzz}
  corpus="$work/$target/corpus"
  findings="$work/$target/findings"
  mkdir -p "$corpus" "$findings"
  [ -d "tests/fuzz/corpus/$target" ] && cp -r "tests/fuzz/corpus/$target/." "$corpus/"
  [ -d "tests/fuzz/regressions/$target" ] && cp -r "tests/fuzz/regressions/$target/." "$corpus/"
  echo "== $target: ${seconds}s"
  log="$work/$target/log.txt"
  rc=0
  ASAN_OPTIONS=detect_leaks=1 "build/host-fuzz/$name" -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" >"$log" 2>&1 || rc=$?
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)
  [ -n "$runs" ] || runs=$(grep -Eo '^#[0-9]+' "$log" | tail -1 | tr -d '#')
  cov=$(grep -Eo 'cov: [0-9]+ ft: [0-9]+' "$log" | tail -1)
  corpus_size=$(find "$corpus" -type f | wc -l)
  echo "   executions: ${runs:-0}, ${cov:-cov: ?}, corpus: $corpus_size inputs"
  if ((rc != 0)); then
    failed+=("$target")
    mkdir -p "tests/fuzz/regressions/$target"
    for f in "$findings"/*; do
      [ -f "$f" ] || continue
      cp "$f" "tests/fuzz/regressions/$target/"
      echo "   finding kept: tests/fuzz/regressions/$target/$(basename "$f")"
    done
    grep -E 'ERROR|SUMMARY|==[0-9]+==' "$log" | head -5 | sed 's/^/   /'
    echo "   full log: $log"
  fi
done
if ((${#failed[@]})); then
  echo "findings in: ${failed[*]}"
  exit 1
fi
echo "no findings"
