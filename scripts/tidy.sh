#!/usr/bin/env bash
# Runs clang-tidy (the checks in .clang-tidy) on the C++ sources a change touches, with the compile
# commands of a configured build (default build/ci). Usage: scripts/tidy.sh [build-dir] [base].
# The change is everything since `base`; without one: since the merge base with main when this branch
# is not main itself, else the last commit. With no usable base (a shallow or fresh clone), every
# source is checked, so a missing base never fails the run by itself. JOBS sets the parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/ci}"
base="${2:-${TIDY_BASE:-}}"
jobs="${JOBS:-$(nproc)}"
db="$build/compile_commands.json"
if [ ! -f "$db" ]; then
  echo "tidy: no $db (configure the build first)" >&2
  exit 1
fi

if [ -z "$base" ] && git rev-parse --verify -q HEAD >/dev/null; then
  head="$(git rev-parse HEAD)"
  main="$(git rev-parse --verify -q main 2>/dev/null || true)"
  if [ -n "$main" ] && [ "$main" != "$head" ]; then
    base="$(git merge-base HEAD main 2>/dev/null || true)"
  fi
  if [ -z "$base" ]; then
    base="$(git rev-parse --verify -q HEAD~1 2>/dev/null || true)"
  fi
fi

# The sources the build compiles (generated files left out), relative to the top folder.
root="$(pwd)/"
mapfile -t known < <(sed -n 's/^ *"file": "\(.*\)",\{0,1\}$/\1/p' "$db" | grep -F "$root" |
  sed "s|^$root||" | grep -v '^build' | sort -u)

if [ -n "$base" ]; then
  echo "tidy: files changed since $(git rev-parse --short "$base")"
  mapfile -t changed < <(git diff --name-only --diff-filter=d "$base" -- '*.cpp' '*.h' | sort -u)
  # A changed header counts through the sources next to it that include it.
  files=()
  for f in "${changed[@]}"; do
    case "$f" in
      *.cpp) printf '%s\n' "${known[@]}" | grep -qxF "$f" && files+=("$f") ;;
      *.h)
        stem="${f%.h}"
        printf '%s\n' "${known[@]}" | grep -qxF "$stem.cpp" && files+=("$stem.cpp") ;;
    esac
  done
else
  echo "tidy: no base to compare with; checking every source"
  files=("${known[@]}")
fi

mapfile -t files < <(printf '%s\n' "${files[@]}" | grep -v '^$' | sort -u)
if [ ${#files[@]} -eq 0 ]; then
  echo "tidy: no C++ source changed"
  exit 0
fi
echo "tidy: ${#files[@]} file(s)"
# clang-tidy counts the warnings of the checks that are off ("N warnings generated."): not shown.
printf '%s\n' "${files[@]}" | xargs -P"$jobs" -n1 clang-tidy -p "$build" --quiet 2>&1 |
  { grep -v '^[0-9]* warnings\{0,1\} generated\.$' || true; }
echo "tidy: clean"
