#!/usr/bin/env bash
# Sets everything up, builds the game and the tests (normal and sanitizer builds, warnings as errors)
# and runs every test. Exits non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs="$(nproc)"
export SDL_AUDIODRIVER=dummy

echo "== normal build"
cmake -S . -B build/ci -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCW_WERROR=ON >/dev/null
cmake --build build/ci -j"$jobs"
(cd build/ci && ctest -j"$jobs" --output-on-failure --timeout 900)

echo "== sanitizer build (ASan + UBSan)"
cmake -S . -B build/ci-asan -DCMAKE_BUILD_TYPE=Debug -DCW_WERROR=ON -DCW_SANITIZE=ON -DCW_BUILD_BENCH=OFF >/dev/null
cmake --build build/ci-asan -j"$jobs"
(cd build/ci-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest -j"$jobs" --output-on-failure --timeout 1800)
