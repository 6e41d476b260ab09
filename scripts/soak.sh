#!/usr/bin/env bash
# The long soak of the static line in the simulator (tests/scenario/
# supervision_soak_test.cpp): CYCLES connect / watch / drop / redial /
# disconnect cycles with random service faults, under AddressSanitizer+UBSan
# and under ThreadSanitizer. The normal test run does a short one.
#   bash scripts/soak.sh [CYCLES (10000)] [SEED]
set -euo pipefail
cd "$(dirname "$0")/.."
cycles=${1:-10000}
seed=${2:-20261212}
export ROVANTA_SOAK_CYCLES=$cycles ROVANTA_SOAK_SEED=$seed
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
for preset in host-asan host-tsan; do
  echo "== $preset: $cycles cycles, seed $seed"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" --target rovanta_tests
  start=$(date +%s)
  "build/$preset/rovanta_tests" --gtest_filter='SupervisionSoak.*' | grep -E '^soak:|OK|FAILED'
  echo "== $preset: $(( $(date +%s) - start )) s"
done
