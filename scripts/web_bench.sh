#!/usr/bin/env bash
# The game's frame at 1300 particles in the page beside the desktop, on this machine in one run
# (bench/README.md, "the page's frame at 1300"): builds bench/page/page_frame.cpp for the desktop
# (build-bench/) and for the page (build-web-bench/, scripts/web.sh --bench), then runs it natively,
# in headless Chromium and in node, in turn, and prints the figures (tests/web/page_frame.mjs).
#
#   scripts/web_bench.sh [--rounds N] [--json FILE]     rounds of the three runs (default 3)
#
# A benchmark, not a test: nothing here is part of the test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${JOBS:-$(nproc)}"
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
JOBS="$jobs" bash scripts/web.sh --bench
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DSODALINE_BENCH=ON \
  -DSODALINE_WERROR="$werror" >/dev/null
cmake --build build-bench -j "$jobs" --target page_frame
source scripts/web_env.sh
(cd tests/web && { [ -d node_modules/puppeteer-core ] || npm ci --no-audit --no-fund --loglevel=error; })
exec node tests/web/page_frame.mjs "$@"
