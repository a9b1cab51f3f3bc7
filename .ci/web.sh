#!/usr/bin/env bash
# CI: the browser build and its tests in headless Chromium. Whatever cannot be had from outside the
# project (Debian packages, the Debian source packages, the npm package) is reported and the step is
# skipped; a build or test that fails fails CI.
set -uo pipefail
cd "$(dirname "$0")/.."
source scripts/web/env.sh
source scripts/web/deps.sh
source scripts/web/sources.sh

skip() {
    echo "== browser tests SKIPPED: $*"
    exit 0
}

(web_install_deps test) || skip "the Debian packages for the browser build could not be installed"
for tool in emcc node npm /usr/bin/chromium dpkg-source tclsh ninja; do
    command -v "$tool" >/dev/null || skip "$tool is not available after installing"
done
(
    for pkg in zlib libpng1.6 freetype harfbuzz libsdl2 libsdl2-image libsdl2-ttf libsdl2-mixer sqlite3 \
        nlohmann-json3; do
        web_source "$pkg" >/dev/null
    done
) || skip "the Debian source packages could not be downloaded"
bash web/tests/run.sh --install || skip "playwright-core could not be installed from npm"

# The normal build before this step has generated the art pack already: the browser build takes it.
if [ -f build/ci/artgen.done ] && [ -d build/ci/Resources ]; then export CW_WEB_ART_DIR="$PWD/build/ci/Resources"; fi

started=$SECONDS
bash scripts/web.sh test
status=$?
echo "== browser build and tests: $((SECONDS - started)) s, exit $status"
exit $status
