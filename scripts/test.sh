#!/usr/bin/env bash
# Installs what is missing, builds and runs the whole test suite. SANITIZE=1 selects the
# AddressSanitizer + UndefinedBehaviorSanitizer build. With CI=true (as .ci/run sets it) every
# compiler warning is an error. WEB=1 also builds the web page (scripts/web.sh) and plays it in
# headless Chromium (tests/web/).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
if [ "${CI:-}" = "true" ]; then
  make test EXTRA_CMAKE="${EXTRA_CMAKE:-} -DSODALINE_WERROR=ON"
else
  make test
fi
if [ "${WEB:-}" = "1" ]; then
  bash scripts/web.sh --build-only
  cd tests/web
  npm ci --no-audit --no-fund --loglevel=error
  # Each test has its own time limit; this one bounds the whole run should the browser hang.
  timeout 1800 node --test --test-concurrency=1 browser_test.mjs
fi
