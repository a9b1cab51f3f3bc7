#!/usr/bin/env bash
# Bounded fuzz runs: builds the libFuzzer targets with clang (engine under ASan) and runs each one for a
# fixed time from its seed corpus. Fails on any crash, leak or sanitizer report.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${CW_FUZZ_SECONDS:-20}"
build=build/fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCW_FUZZ=ON \
  -DCW_BUILD_TESTS=OFF -DCW_BUILD_BENCH=OFF >/dev/null
targets=()
for src in fuzz/fuzz_*.cpp; do
  name="$(basename "$src" .cpp)"
  targets+=("${name#fuzz_}")
done
cmake --build "$build" -j"${CW_JOBS:-$(nproc)}" --target "${targets[@]/#/fuzz_}"
export SDL_AUDIODRIVER=dummy
for target in "${targets[@]}"; do
  echo "== fuzz_$target (${seconds}s)"
  work="$build/corpus_$target"
  rm -rf "$work"
  mkdir -p "$work"
  if [ -d fuzz/corpus/"$target" ]; then cp -r fuzz/corpus/"$target"/. "$work"/; fi
  status=0
  "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$build/crash_$target-" -print_final_stats=1 "$work" >"$build/fuzz_$target.log" 2>&1 ||
    status=$?
  tail -n 12 "$build/fuzz_$target.log"
  if [ "$status" -ne 0 ]; then
    echo "fuzz_$target failed (exit $status)"
    exit 1
  fi
done
echo "fuzzing: no crash"
