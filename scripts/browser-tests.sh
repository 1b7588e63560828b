#!/usr/bin/env bash
# The browser tests in two halves side by side, each against its own development
# service and build (the tests reset their service, so a half never shares one).
# Each half's output is printed whole once it ends. Extra arguments go to Playwright.
set -uo pipefail
cd "$(dirname "$0")/.."
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

half() {
  export E2E_API_PORT=$((3310 + $1)) E2E_WEB_PORT=$((4310 + $1)) E2E_DIST="e2e/.output/dist-half-$1"
  node e2e/support/build-for-e2e.mjs &&
    npx playwright test --shard="$1/2" --output="test-results/half-$1" "${@:2}"
}

half 1 "$@" >"$logs/1" 2>&1 &
first=$!
half 2 "$@" >"$logs/2" 2>&1 &
second=$!
status=0
wait "$first" || status=1
echo "-- browser tests, first half"
cat "$logs/1"
wait "$second" || status=1
echo "-- browser tests, second half"
cat "$logs/2"
exit $status
