#!/usr/bin/env bash
# Sets everything up, builds the game and the tests (normal and sanitizer builds, warnings as errors,
# from the CMake presets "ci" and "asan"), checks the changed files with clang-tidy and runs every test.
# Exits non-zero when anything fails. JOBS sets the parallel jobs (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs="${JOBS:-$(nproc)}"

echo "== normal build"
cmake --preset ci >/dev/null
cmake --build --preset ci -j"$jobs"
ctest --preset ci -j"$jobs"

echo "== clang-tidy on the changed files"
JOBS="$jobs" bash scripts/tidy.sh build/ci

echo "== sanitizer build (ASan + UBSan)"
cmake --preset asan >/dev/null
cmake --build --preset asan -j"$jobs"
ctest --preset asan -j"$jobs"
