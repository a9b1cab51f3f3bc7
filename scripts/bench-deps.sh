#!/usr/bin/env bash
# Installs what the window benchmarks need on top of scripts/deps.sh: a virtual X server to open a
# 1024 x 768 window without a display, and SFML for the optional bunnymark peer.
set -euo pipefail
bash "$(dirname "$0")/deps.sh" xvfb xauth libsfml-dev
