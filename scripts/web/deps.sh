# Installs the Debian packages the browser build and its tests need (sourced).

web_install_deps() {
    local what="$1"
    bash scripts/deps.sh
    local packages=(emscripten ninja-build dpkg-dev tcl python3 nodejs)
    if [ "$what" = test ] || [ "$what" = measure ]; then packages+=(chromium npm); fi
    local missing=() p
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    # A node from elsewhere (not Debian's package) serves as well.
    if command -v node >/dev/null && command -v npm >/dev/null; then
        local keep=()
        for p in "${missing[@]}"; do [ "$p" = nodejs ] || [ "$p" = npm ] || keep+=("$p"); done
        missing=("${keep[@]+"${keep[@]}"}")
    fi
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=""
    if [ "$(id -u)" != 0 ]; then sudo="sudo"; fi
    web_log "installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -qq
    $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
