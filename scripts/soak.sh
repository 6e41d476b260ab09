#!/usr/bin/env bash
# The long soaks in the simulator, under AddressSanitizer+UBSan and under
# ThreadSanitizer (the normal test run does short ones):
#  - the static line's supervision (tests/scenario/supervision_soak_test.cpp):
#    CYCLES connect / watch / drop / redial / disconnect cycles with random
#    service faults;
#  - the chaos scenario of both editions (tests/scenario/chaos_test.cpp):
#    HOURS virtual hours of random user actions against random service, echo
#    and list faults, the line invariants checked throughout; each edition
#    prints its virtual hours, actions, dials per virtual hour, the most
#    workers alive at once and the invariant violations.
#   bash scripts/soak.sh [CYCLES (10000)] [SEED] [HOURS (24)]
set -euo pipefail
cd "$(dirname "$0")/.."
cycles=${1:-10000}
seed=${2:-20261212}
hours=${3:-24}
export ROVANTA_SOAK_CYCLES=$cycles ROVANTA_SOAK_SEED=$seed
export ROVANTA_CHAOS_HOURS=$hours ROVANTA_CHAOS_SEED=$seed
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
for preset in host-asan host-tsan; do
  echo "== $preset: $cycles cycles and $hours virtual hours per edition, seed $seed"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" --target rovanta_tests
  start=$(date +%s)
  "build/$preset/rovanta_tests" --gtest_filter='SupervisionSoak.*:*Chaos.*' | grep -E '^soak:|^chaos|OK|FAILED'
  echo "== $preset: $(( $(date +%s) - start )) s"
done
