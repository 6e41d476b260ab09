#!/usr/bin/env bash
# Builds everything and runs every test: both Windows programs (they must
# build), the host tests under AddressSanitizer+UBSan, the end-to-end tests
# of the 64-bit program under Wine, and the host tests once more under
# ThreadSanitizer (only what they need is built there), where a data race
# fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)
for preset in win64 win32 host-asan; do
  echo "== build $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
done
echo "== build host-tsan (the host tests)"
cmake --preset host-tsan >/dev/null
cmake --build --preset host-tsan -j "$jobs" --target rovanta_tests
echo "== host tests (AddressSanitizer + UBSan) and Wine tests"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
ctest --test-dir build/host-asan --output-on-failure -j "$jobs"
echo "== host tests (ThreadSanitizer)"
export TSAN_OPTIONS=halt_on_error=0:second_deadlock_stack=1
ctest --test-dir build/host-tsan --output-on-failure -j "$jobs"
