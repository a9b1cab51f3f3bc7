#!/usr/bin/env bash
# Sets everything up, builds the game and its placeholder art, and starts it in a window.
# Extra arguments go to the game (for example: --language fr, or --headless --autoplay --days 1).
# JOBS sets the number of parallel build jobs (default: the number of cores).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${JOBS:-$(nproc)}"

quiet=false help=false
for arg in "$@"; do
  case "$arg" in
    --help | -h) quiet=true help=true ;;
    --version) quiet=true ;;
  esac
done

build() {
  bash scripts/deps.sh
  cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DCW_BUILD_TESTS=OFF -DCW_BUILD_BENCH=OFF >/dev/null
  cmake --build build/release -j"$jobs" --target cartwhistle
}

if $quiet; then
  # Asking for the usage should show the usage, not pages of build output.
  mkdir -p build
  if ! build >build/play-build.log 2>&1; then
    echo "play.sh: the build failed; see build/play-build.log" >&2
    exit 1
  fi
  if $help; then
    echo "Usage: bash scripts/play.sh [game options]   (JOBS=N sets the build's parallel jobs)"
    echo
  fi
else
  build
fi
exec build/release/app/cartwhistle "$@"
