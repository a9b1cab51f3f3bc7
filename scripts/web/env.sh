# Shared settings for the browser build scripts (sourced, not run).
# WEB_BUILD holds everything the browser build makes: Debian sources, the library prefix, emscripten's
# cache and the game build. Nothing outside it is written.
CW_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
WEB_BUILD="${CW_WEB_BUILD:-$CW_ROOT/build/web}"
WEB_PREFIX="$WEB_BUILD/prefix"
WEB_JOBS="${CW_WEB_JOBS:-$(( $(nproc) < 8 ? $(nproc) : 8 ))}"

# emscripten: Debian's node modules, and a writable cache in the build tree seeded from the system's
# prebuilt one (the system cache is read-only and frozen).
export NODE_PATH="/usr/share/nodejs:/usr/lib/nodejs${NODE_PATH:+:$NODE_PATH}"
export EM_CACHE="$WEB_BUILD/emcache"
export EM_FROZEN_CACHE=0
export PKG_CONFIG_LIBDIR="$WEB_PREFIX/lib/pkgconfig:$WEB_PREFIX/share/pkgconfig"
unset PKG_CONFIG_PATH

web_log() { echo "== web: $*"; }
web_fail() { echo "web: $*" >&2; exit 1; }

web_seed_emcache() {
    if [ -f "$EM_CACHE/.seeded" ]; then return 0; fi
    local system=/usr/share/emscripten/cache
    [ -d "$system" ] || web_fail "emscripten's system cache $system is missing (is the emscripten package installed?)"
    web_log "seeding emscripten's cache from $system"
    rm -rf "$EM_CACHE"
    mkdir -p "$(dirname "$EM_CACHE")"
    cp -a "$system" "$EM_CACHE.tmp"
    rm -f "$EM_CACHE.tmp/cache.lock"
    mv "$EM_CACHE.tmp" "$EM_CACHE"
    touch "$EM_CACHE/.seeded"
}
