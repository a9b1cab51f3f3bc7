#!/usr/bin/env bash
# Runs the browser tests against a built page: installs playwright-core from npm into the build tree
# (once; it brings no browser and downloads none) and drives Debian's Chromium with it.
#   bash web/tests/run.sh SITE-FOLDER    run the tests
#   bash web/tests/run.sh --install      only install playwright-core
#   bash web/tests/run.sh --measure SITE-FOLDER   print download size, time to first frame, frame times
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
npmdir="${CW_WEB_BUILD:-$here/../../build/web}/npm"
chromium="${CW_WEB_CHROMIUM:-/usr/bin/chromium}"

install_playwright() {
    mkdir -p "$npmdir"
    if cmp -s "$here/package.json" "$npmdir/package.json" && [ -d "$npmdir/node_modules/playwright-core" ]; then
        return 0
    fi
    cp "$here/package.json" "$npmdir/package.json"
    (cd "$npmdir" && npm install --no-audit --no-fund --no-package-lock --loglevel=error)
}

if [ "${1:-}" = --install ]; then
    install_playwright
    exit 0
fi
script=game.test.js
if [ "${1:-}" = --measure ]; then
    script=measure.js
    shift
fi
site="$(cd "${1:?usage: run.sh [--measure] SITE-FOLDER | --install}" && pwd)"
[ -x "$chromium" ] || { echo "web tests: no Chromium at $chromium (Debian package chromium)" >&2; exit 1; }
install_playwright
export NODE_PATH="$npmdir/node_modules"
export CW_WEB_SITE="$site" CW_WEB_CHROMIUM="$chromium"
if [ "$script" = measure.js ]; then exec node "$here/measure.js"; fi
exec node --test "$here/game.test.js"
