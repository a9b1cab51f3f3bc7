# Builds the libraries the game needs for the browser into $WEB_PREFIX (sourced). Each library is built
# once: a stamp file in the prefix records the Debian source version it was built from, so a second run
# rebuilds nothing.

web_stamp() { echo "$WEB_PREFIX/.built-$1"; }

# web_lib NAME SOURCE-PACKAGE BUILD-FUNCTION: runs BUILD-FUNCTION SOURCE-DIR BUILD-DIR unless built.
web_lib() {
    local name="$1" pkg="$2" fn="$3" src version stamp
    src="$(web_source "$pkg")"
    version="$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)"
    stamp="$(web_stamp "$name")"
    if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$version" ]; then return 0; fi
    web_log "building $name $version for the browser"
    local build="$WEB_BUILD/libbuild/$name" started=$SECONDS
    rm -rf "$build"
    mkdir -p "$build" "$WEB_PREFIX"
    (cd "$build" && "$fn" "$src" "$build") >"$build.log" 2>&1 || {
        tail -n 40 "$build.log" >&2
        web_fail "building $name failed (whole log: $build.log)"
    }
    echo "$version" >"$stamp"
    web_log "$name built in $((SECONDS - started)) s"
}

# CMake through emscripten's wrapper, everything static, found only in the prefix.
web_cmake() {
    local src="$1" build="$2"
    shift 2
    emcmake cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$WEB_PREFIX" -DCMAKE_PREFIX_PATH="$WEB_PREFIX" \
        -DCMAKE_FIND_ROOT_PATH="$WEB_PREFIX" -DBUILD_SHARED_LIBS=OFF \
        -DCMAKE_POLICY_DEFAULT_CMP0074=NEW "$@"
    cmake --build "$build" -j "$WEB_JOBS"
    cmake --install "$build"
}

build_zlib() {
    local src="$1" build="$2"
    # zlib's own configure picks the static library when the compiler is not gcc.
    cp -a "$src/." "$build/src"
    cd "$build/src"
    CHOST=wasm32 emconfigure ./configure --static --prefix="$WEB_PREFIX"
    emmake make -j "$WEB_JOBS" libz.a
    emmake make install
}

build_libpng() {
    web_cmake "$1" "$2/b" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
        -DZLIB_ROOT="$WEB_PREFIX" -DZLIB_LIBRARY="$WEB_PREFIX/lib/libz.a" -DZLIB_INCLUDE_DIR="$WEB_PREFIX/include" \
        -DPNG_HARDWARE_OPTIMIZATIONS=OFF
}

build_freetype() {
    web_cmake "$1" "$2/b" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON \
        -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON -DZLIB_ROOT="$WEB_PREFIX" \
        -DZLIB_LIBRARY="$WEB_PREFIX/lib/libz.a" -DZLIB_INCLUDE_DIR="$WEB_PREFIX/include"
}

build_harfbuzz() {
    web_cmake "$1" "$2/b" -DHB_HAVE_FREETYPE=ON -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF -DHB_HAVE_GOBJECT=OFF \
        -DHB_BUILD_UTILS=OFF -DHB_BUILD_SUBSET=OFF -DHB_BUILD_TESTS=OFF \
        -DFREETYPE_INCLUDE_DIRS="$WEB_PREFIX/include/freetype2" -DFREETYPE_LIBRARY="$WEB_PREFIX/lib/libfreetype.a"
}

build_sdl2() {
    web_cmake "$1" "$2/b" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF
}

build_sdl2_image() {
    web_cmake "$1" "$2/b" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_SAMPLES=OFF \
        -DSDL2IMAGE_TESTS=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_PNG_LIBPNG=ON \
        -DSDL2IMAGE_JPG=ON -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
        -DSDL2IMAGE_BACKEND_IMAGEIO=OFF -DSDL2_DIR="$WEB_PREFIX/lib/cmake/SDL2"
}

build_sdl2_ttf() {
    web_cmake "$1" "$2/b" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_HARFBUZZ=ON \
        -DSDL2_DIR="$WEB_PREFIX/lib/cmake/SDL2"
}

build_sdl2_mixer() {
    web_cmake "$1" "$2/b" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_SAMPLES=OFF \
        -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF \
        -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF -DSDL2MIXER_VORBIS=STB \
        -DSDL2MIXER_WAVE=ON -DSDL2_DIR="$WEB_PREFIX/lib/cmake/SDL2"
}

build_sqlite() {
    local src="$1" build="$2"
    # The amalgamation is generated on the build machine (it needs tclsh), then compiled for the
    # browser with the options Debian's own build uses that matter here.
    mkdir -p "$build/host"
    (cd "$build/host" && "$src/configure" --disable-tcl >/dev/null && make sqlite3.c sqlite3.h)
    emcc -O2 -c "$build/host/sqlite3.c" -o "$build/sqlite3.o" -DSQLITE_OMIT_LOAD_EXTENSION=1 \
        -DSQLITE_THREADSAFE=0 -DSQLITE_ENABLE_COLUMN_METADATA=1 -DSQLITE_DEFAULT_FOREIGN_KEYS=0
    mkdir -p "$WEB_PREFIX/lib" "$WEB_PREFIX/include"
    emar rcs "$WEB_PREFIX/lib/libsqlite3.a" "$build/sqlite3.o"
    cp "$build/host/sqlite3.h" "$build/host/sqlite3ext.h" "$src/sqlite3ext.h" "$WEB_PREFIX/include/" 2>/dev/null ||
        cp "$build/host/sqlite3.h" "$WEB_PREFIX/include/"
}

build_json() {
    web_cmake "$1" "$2/b" -DJSON_BuildTests=OFF -DJSON_Install=ON
}

# SDL2_image, SDL2_ttf and SDL2_mixer install a pkg-config file only when built shared; the game's
# build finds them through pkg-config, so the static ones get theirs here.
web_write_pc() {
    local name="$1" lib="$2" version="$3" dir="$WEB_PREFIX/lib/pkgconfig"
    mkdir -p "$dir"
    cat >"$dir/$name.pc" <<PC
prefix=$WEB_PREFIX
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: $name
Description: $name built for the browser
Version: $version
Requires: sdl2
Libs: -L\${libdir} -l$lib
Cflags: -I\${includedir}/SDL2
PC
}

web_build_libs() {
    web_seed_emcache
    # Fetch every source first (apt's private state is not shared between two at once), then build in
    # two lines side by side: SDL2, whose configure step is long and serial, and everything else.
    local pkg
    for pkg in zlib libpng1.6 freetype harfbuzz libsdl2 libsdl2-image libsdl2-ttf libsdl2-mixer sqlite3 \
        nlohmann-json3; do
        web_source "$pkg" >/dev/null
    done
    (web_lib sdl2 libsdl2 build_sdl2) &
    local sdl=$!
    (
        web_lib zlib zlib build_zlib
        web_lib libpng libpng1.6 build_libpng
        web_lib freetype freetype build_freetype
        web_lib harfbuzz harfbuzz build_harfbuzz
        web_lib sqlite sqlite3 build_sqlite
        web_lib json nlohmann-json3 build_json
    ) &
    local rest=$!
    local failed=0
    wait "$sdl" || failed=1
    wait "$rest" || failed=1
    [ "$failed" = 0 ] || web_fail "a library could not be built (see above)"
    web_lib sdl2_image libsdl2-image build_sdl2_image
    web_lib sdl2_ttf libsdl2-ttf build_sdl2_ttf
    web_lib sdl2_mixer libsdl2-mixer build_sdl2_mixer
    local name
    for name in image ttf mixer; do
        web_write_pc "SDL2_$name" "SDL2_$name" "$(sed 's/[+~-].*//' "$(web_stamp "sdl2_$name")")"
    done
}
