#!/usr/bin/env bash
# Installs the Debian packages the build, the art pack generator and the tests need, and any further
# packages named as arguments (the window benchmarks' script adds its own that way).
set -euo pipefail
packages=(
  build-essential cmake pkg-config git
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev
  libsqlite3-dev zlib1g-dev nlohmann-json3-dev libpng-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  espeak-ng lame sox
  fonts-dejavu-core fonts-wqy-microhei fonts-lohit-deva fonts-noto-core fonts-urw-base35
  clang clang-tidy libclang-rt-14-dev time
  "$@"
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then exit 0; fi
SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
