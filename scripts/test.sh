#!/usr/bin/env bash
# Installs what is missing, builds and runs the whole test suite. SANITIZE=1 selects the
# AddressSanitizer + UndefinedBehaviorSanitizer build. With CI=true (as .ci/run sets it) every
# compiler warning is an error.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
if [ "${CI:-}" = "true" ]; then
  make test EXTRA_CMAKE="${EXTRA_CMAKE:-} -DSODALINE_WERROR=ON"
else
  make test
fi
