#!/usr/bin/env bash
# Installs what is missing, builds and runs the whole test suite. SANITIZE=1 selects the
# AddressSanitizer + UndefinedBehaviorSanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
make test
