#!/usr/bin/env bash
# Sets up, builds and runs every test: native unit tests, window tests under Xvfb,
# a brief fuzz run (beside the desktop suite), web unit tests and browser tests.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
# The users' locale (the set-up script makes sure it exists).
export LANG=fr_FR.UTF-8
unset LC_ALL

status=0
# Each stage says when it began, so a slow one shows in the CI log.
stage() { echo "== $1 (at ${SECONDS}s)"; }
stage "native unit tests"
ctest --preset default -LE window -j "$(nproc)" || status=1

stage "window tests (Xvfb)"
xvfb-run -a -s "-screen 0 1920x1080x24" ctest --preset default -L window || status=1

# The fuzz targets build and run beside the desktop suite, which mostly waits on one
# window; niced so the window keeps the processor it needs.
fuzz_log=$(mktemp)
trap 'rm -f "$fuzz_log"' EXIT
nice -n 10 scripts/fuzz.sh 5 >"$fuzz_log" 2>&1 &
fuzz_pid=$!

stage "desktop suite: the real window through WebKitWebDriver (Xvfb)"
xvfb-run -a -s "-screen 0 1920x1080x24" npm run --silent e2e:desktop || status=1

stage "fuzz targets (a few seconds each, run beside the desktop suite)"
wait "$fuzz_pid" || status=1
cat "$fuzz_log"

stage "web lint, types and unit tests"
npm run --silent lint || status=1
npm run --silent typecheck || status=1
npm test || status=1

stage "browser tests"
scripts/browser-tests.sh || status=1

echo "== done in ${SECONDS}s"
exit $status
