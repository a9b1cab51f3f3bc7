#!/usr/bin/env bash
# Installs what the window benchmarks need on top of scripts/deps.sh: a virtual X server to open a
# 1024 x 768 window without a display, and SFML for the optional bunnymark peer.
set -euo pipefail
bash "$(dirname "$0")/deps.sh"
packages=(xvfb xauth libsfml-dev)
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
