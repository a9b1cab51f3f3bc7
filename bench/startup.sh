#!/usr/bin/env bash
# Start-up time and peak memory of a headless run that stops at once:
#   bash bench/startup.sh [path/to/cartwhistle] [runs]
set -euo pipefail
exe="${1:-build/ci/app/cartwhistle}"
runs="${2:-10}"
save="$(mktemp -d)"
trap 'rm -rf "$save"' EXIT
"$exe" --headless --seconds 0 --save-dir "$save" >/dev/null 2>&1  # warm the file cache
for _ in $(seq "$runs"); do
  /usr/bin/time -f '%e %M' -a -o "$save/times" "$exe" --headless --seconds 0 --save-dir "$save" >/dev/null 2>&1
done
awk -v runs="$runs" '{ t += $1; if (best == "" || $1 < best) best = $1; if ($2 > peak) peak = $2 }
  END { printf "startup: best %.3fs, mean %.3fs over %d runs; peak RSS %d KiB\n", best, t / runs, runs, peak }' \
  "$save/times"
