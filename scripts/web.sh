#!/usr/bin/env bash
# The browser build: installs what it needs from Debian, builds the libraries from Debian's source
# packages for emscripten (once; cached in build/web), builds cartwhistle as WebAssembly with the art
# pack, puts the page together in build/web/site and serves it on localhost.
#   bash scripts/web.sh           build and serve on http://localhost:8080/ (PORT=... to change)
#   bash scripts/web.sh build     build only
#   bash scripts/web.sh test      build, then run the browser tests in headless Chromium
#   bash scripts/web.sh measure   build, then measure download size and frame times in Chromium
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/web/env.sh
source scripts/web/deps.sh
source scripts/web/sources.sh
source scripts/web/libs.sh
source scripts/web/game.sh

what="${1:-serve}"
case "$what" in
serve | build | test | measure) ;;
*)
    echo "usage: bash scripts/web.sh [serve|build|test|measure]" >&2
    exit 2
    ;;
esac

web_install_deps "$what"
web_build_libs
web_build_art_pack
web_build_game
web_make_site

case "$what" in
serve)
    port="${PORT:-8080}"
    web_log "serving $WEB_BUILD/site on http://localhost:$port/ (Ctrl-C stops)"
    exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$WEB_BUILD/site"
    ;;
test)
    bash web/tests/run.sh "$WEB_BUILD/site"
    ;;
measure)
    bash web/tests/run.sh --measure "$WEB_BUILD/site"
    ;;
esac
