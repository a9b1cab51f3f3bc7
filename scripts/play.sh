#!/usr/bin/env bash
# Sets everything up, builds the game and its placeholder art, and starts it in a window.
# Extra arguments go to the game (for example: --headless --autoplay --days 1).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DCW_BUILD_TESTS=OFF -DCW_BUILD_BENCH=OFF >/dev/null
cmake --build build/release -j"$(nproc)" --target cartwhistle
exec build/release/app/cartwhistle "$@"
