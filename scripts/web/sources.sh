# Fetches Debian source packages by name and unpacks them with Debian's patches applied (sourced).
# apt runs with a private sources list and state directory inside the build tree; the machine's own
# apt configuration is read (to find its Debian mirror and suites) and never changed.

web_apt_dir() { echo "$WEB_BUILD/apt"; }

web_apt() { web_apt_tool apt-get "$@"; }

web_apt_tool() {
    local tool="$1"
    shift
    local dir
    dir="$(web_apt_dir)"
    local opts=(-o "Dir::Etc::SourceList=$dir/sources.list" -o "Dir::Etc::SourceParts=$dir/sources.list.d"
        -o "Dir::State=$dir/state" -o "Dir::State::Lists=$dir/lists" -o "Dir::Cache=$dir/cache"
        -o "Dir::State::status=/var/lib/dpkg/status" -o "Debug::NoLocking=1")
    if [ "$(id -u)" = 0 ]; then opts+=(-o "APT::Sandbox::User=root"); fi
    "$tool" "${opts[@]}" "$@"
}

# Writes the private sources list: one deb-src line for every Debian entry the machine's apt uses, the
# security archive last (apt fetches a version from the first entry that lists it).
web_apt_prepare() {
    local dir
    dir="$(web_apt_dir)"
    mkdir -p "$dir/sources.list.d" "$dir/state" "$dir/lists/partial" "$dir/cache/archives/partial"
    apt-get indextargets --format '$(CREATED_BY) $(REPO_URI) $(RELEASE) $(COMPONENT)' |
        awk '$1 == "Packages" { print ($2 ~ /security/ ? 1 : 0) " deb-src " $2 " " $3 " " $4 }' | sort -u |
        cut -d' ' -f2- >"$dir/sources.list.new"
    if [ ! -s "$dir/sources.list.new" ]; then
        web_fail "the machine's apt configuration names no Debian package source to take deb-src lines from"
    fi
    if ! cmp -s "$dir/sources.list.new" "$dir/sources.list"; then
        mv "$dir/sources.list.new" "$dir/sources.list"
        rm -f "$dir/updated"
    else
        rm -f "$dir/sources.list.new"
    fi
    if [ ! -f "$dir/updated" ]; then
        web_log "reading the Debian source index (private apt state in $dir)"
        web_apt update -qq || web_fail "apt could not read the Debian source index"
        touch "$dir/updated"
    fi
}

# web_source NAME: unpacks the Debian source package NAME (patched) into $WEB_BUILD/src/NAME and prints
# that folder. Kept across runs.
web_source() {
    local name="$1" out="$WEB_BUILD/src/$1"
    if [ -f "$out/.unpacked" ]; then
        echo "$out"
        return 0
    fi
    web_apt_prepare >&2
    local dl="$WEB_BUILD/src/download/$name"
    rm -rf "$dl" "$out"
    mkdir -p "$dl"
    # Newest version first; a mirror that lacks one (some serve no sources for security updates) gets
    # the next.
    local versions version got="" aptlog=""
    versions="$(web_apt_tool apt-cache showsrc --only-source "$name" 2>/dev/null | awk '/^Version:/ { print $2 }' |
        sort -u -r -V)"
    [ -n "$versions" ] || web_fail "Debian's source index has no package $name"
    for version in $versions; do
        rm -f "$dl"/*
        if aptlog="$(cd "$dl" && web_apt source --download-only -qq "$name=$version" 2>&1)"; then
            got="$version"
            break
        fi
        echo "web: $name $version could not be downloaded ($(echo "$aptlog" | grep -m1 -o '[0-9][0-9][0-9] [A-Za-z ]*' || echo failed)); trying an older version" >&2
    done
    [ -n "$got" ] || { echo "$aptlog" >&2; web_fail "apt could not download the Debian source package $name"; }
    local dsc
    dsc="$(ls "$dl"/*.dsc | head -n 1)"
    [ -n "$dsc" ] || web_fail "no .dsc for $name"
    dpkg-source --no-check -x "$dsc" "$out" >"$dl/unpack.log" 2>&1 || {
        cat "$dl/unpack.log" >&2
        web_fail "dpkg-source could not unpack $name"
    }
    echo "web: $name $got unpacked with Debian's patches ($(grep -c 'applying' "$dl/unpack.log") applied)" >&2
    touch "$out/.unpacked"
    echo "$out"
}
