#!/usr/bin/env bash
# Installs what is missing, builds and starts the game in a window. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
make play ARGS="$*"
