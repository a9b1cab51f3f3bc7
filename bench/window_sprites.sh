#!/usr/bin/env bash
# Sprites in a 1024 x 768 window on GL: the engine, the two raw SDL2 loops and the SFML peer, run
# interleaved (one of each in turn, REPEATS times, on the same cores) so that the machine's other load
# falls on all of them alike. Prints min / median / max wall-clock milliseconds per frame for each.
#
#   bash bench/window_sprites.sh [BUILD_DIR] [REPEATS] [CORES]
#   (default build/release, 5 repeats, cores 0,1; needs xvfb-run, e.g. from scripts/bench-deps.sh)
set -euo pipefail
build=${1:-build/release}
repeats=${2:-5}
cores=${3:-0,1}
bench=$build/bench/cw_bench
sfml=$build/bench/cw_sfml_bunnymark
run() { taskset -c "$cores" env LP_NUM_THREADS=2 xvfb-run -a -s "-screen 0 1024x768x24" "$@"; }
results=$(mktemp)
trap 'rm -f "$results"' EXIT
for ((r = 0; r < repeats; ++r)); do
  for n in 1000 10000 50000; do
    for rot in 0 1; do
      (run "$bench" --benchmark_filter="^(engine|rawSdl|rawSdlGeometry)/n:$n/rotate_tint:$rot/gl:1/" \
        --benchmark_format=csv 2>/dev/null || true) |
        awk -F, -v n=$n -v rot=$rot '/^"(engine|rawSdl|rawSdlGeometry)\// {
          split($1, p, "/"); gsub(/"/, "", p[1]); print p[1], n, rot, $3 }' >>"$results"
      if [[ -x $sfml ]]; then
        frames=$((n >= 50000 ? 20 : n >= 10000 ? 60 : 200))
        (run "$sfml" $n $rot $frames 2>/dev/null || true) |
          awk -v n=$n -v rot=$rot '{ print "sfml_per_sprite", n, rot, $4; print "sfml_vertex_array", n, rot, $8;
                                     print "sfml_empty_frame", n, rot, $14 }' >>"$results"
      fi
    done
  done
done
echo "ms per frame (min / median / max of $repeats), cores $cores"
sort -k1,1 -k2,2n -k3,3n -k4,4g "$results" |
  awk '{ key = $1 " n=" $2 " rotate_tint=" $3; v[key, ++c[key]] = $4; if (!(key in seen)) { seen[key] = 1; order[++k] = key } }
       END { for (i = 1; i <= k; ++i) { key = order[i]; m = c[key];
               printf "%-50s %8.2f %8.2f %8.2f\n", key, v[key, 1], v[key, int((m + 1) / 2)], v[key, m] } }'
