#!/usr/bin/env bash
# The browser tests in parts side by side (BROWSER_TEST_PARTS, 2 by default), each
# against its own development service and build (the tests reset their service, so
# a part never shares one). Each part's output is printed whole once it ends.
# Extra arguments go to Playwright.
set -uo pipefail
cd "$(dirname "$0")/.."
parts="${BROWSER_TEST_PARTS:-2}"
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

part() {
  export E2E_API_PORT=$((3310 + $1)) E2E_WEB_PORT=$((4310 + $1)) E2E_DIST="e2e/.output/dist-part-$1"
  node e2e/support/build-for-e2e.mjs &&
    npx playwright test --shard="$1/$parts" --output="test-results/part-$1" "${@:2}"
}

pids=()
for i in $(seq 1 "$parts"); do
  part "$i" "$@" >"$logs/$i" 2>&1 &
  pids+=("$!")
done
status=0
for i in $(seq 1 "$parts"); do
  wait "${pids[$((i - 1))]}" || status=1
  echo "-- browser tests, part $i of $parts"
  cat "$logs/$i"
done
exit $status
